// What the template browser tests share: drawing the sample resume in the preview, printing a
// document with the host's chromium flags, and counting the pixels two pictures differ in.
import { expect, type Page } from '@playwright/test';
import { execFile, execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';

export const sectionTitles = ['Summary', 'Experience', 'Education', 'Skills', 'Projects', 'Certifications', 'Languages', 'Links'];
// Glyph edges rasterise differently on screen and from the PDF; layout drift moves whole lines.
export const fuzz = '35%';
export const maxDifferingShare = 0.035;

export async function showSample(page: Page, template: string) {
  await page.setViewportSize({ width: 1000, height: 1300 });
  await page.goto('/templates.html');
  await page.evaluate((id) => window.showPreview(window.sampleResume(id)), template);
  const sheet = page.getByTestId('sheet');
  await expect(sheet.locator('svg[shape-rendering="crispEdges"]')).toHaveCount(1);
  await page.evaluate(() => document.fonts.ready);
  return sheet;
}

function printArguments(html: string, folder: string): { args: string[]; pdf: string } {
  const source = join(folder, 'resume.html');
  const pdf = join(folder, 'resume.pdf');
  writeFileSync(source, html);
  const args = [
    '--headless=new', '--disable-gpu', '--allow-file-access-from-files', '--run-all-compositor-stages-before-draw', '--virtual-time-budget=12000',
    '--no-first-run', '--no-default-browser-check', '--no-pdf-header-footer', `--user-data-dir=${join(folder, 'profile')}`, `--print-to-pdf=${pdf}`,
    '--no-sandbox', `file://${source}`,
  ];
  return { args, pdf };
}

// The same flags the host prints with.
export function printToPdf(html: string, folder: string): string {
  const { args, pdf } = printArguments(html, folder);
  execFileSync('/usr/bin/chromium', args, { stdio: 'ignore', timeout: 60_000 });
  return pdf;
}

// The same print, running while the caller does other work.
export async function printToPdfInBackground(html: string, folder: string): Promise<string> {
  const { args, pdf } = printArguments(html, folder);
  await promisify(execFile)('/usr/bin/chromium', args, { timeout: 60_000 });
  return pdf;
}

export function differingPixels(first: string, second: string): number {
  try {
    execFileSync('compare', ['-metric', 'AE', '-fuzz', fuzz, first, second, 'null:'], { stdio: ['ignore', 'ignore', 'pipe'] });
    return 0;
  } catch (error) {
    // compare exits 1 when the pictures differ and writes the count to standard error.
    const text = String((error as { stderr?: Buffer }).stderr ?? '');
    const count = Number.parseFloat(text);
    if (!Number.isFinite(count)) throw error;
    return count;
  }
}

// The page count and size of a PDF, as pdfinfo reads them.
export function pdfPages(pdf: string): { pages: number; width: number; height: number } {
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  const [, pages] = /^Pages:\s+(\d+)$/m.exec(info)!;
  const [, width, height] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
  return { pages: Number(pages), width: Number(width), height: Number(height) };
}

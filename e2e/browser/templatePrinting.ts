// What the template browser tests share: drawing the sample resume in the preview, printing a
// document with the host's chromium flags, and counting the pixels two pictures differ in.
import { expect, type Locator, type Page } from '@playwright/test';
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

export const sectionTitles = ['Summary', 'Experience', 'Education', 'Skills', 'Projects', 'Certifications', 'Languages', 'Links'];
// Glyph edges rasterise differently on screen and from the PDF; layout drift moves whole lines.
const fuzz = '35%';
const maxDifferingShare = 0.035;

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

// A print with the host's chromium flags, running while the caller does other work.
async function printToPdfInBackground(html: string, folder: string): Promise<string> {
  const { args, pdf } = printArguments(html, folder);
  await promisify(execFile)('/usr/bin/chromium', args, { timeout: 60_000 });
  return pdf;
}

function differingPixels(first: string, second: string): number {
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
function pdfPages(pdf: string): { pages: number; width: number; height: number } {
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  const [, pages] = /^Pages:\s+(\d+)$/m.exec(info)!;
  const [, width, height] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
  return { pages: Number(pages), width: Number(width), height: Number(height) };
}

// Prints the sample in `template` (while the preview shown in `sheet` is photographed), checks
// that the print is exactly one A4 page, and that it differs from the preview in few pixels.
// The two pictures side by side go to build/template-ID-preview-vs-print.png.
export async function expectPrintMatchesPreview(page: Page, sheet: Locator, template: string) {
  const folder = mkdtempSync(join(tmpdir(), `qv-print-${template}-`));
  try {
    const html = await page.evaluate((id) => window.buildPrint(window.sampleResume(id), true), template);
    const printing = printToPdfInBackground(html, folder);
    const drawing = sheet.locator('[data-theme-scope] > div').first();
    const box = (await drawing.boundingBox())!;
    expect(box.width).toBeGreaterThan(790);
    expect(box.height).toBeLessThanOrEqual(1123);
    const height = Math.round(box.height);
    const previewPng = join(folder, 'preview.png');
    await page.screenshot({ path: previewPng, clip: { x: box.x, y: box.y, width: 794, height } });
    const pdf = await printing;

    const { pages, width, height: pageHeight } = pdfPages(pdf);
    expect(pages).toBe(1);
    expect(Math.abs(width - 595.28)).toBeLessThan(3);
    expect(Math.abs(pageHeight - 841.89)).toBeLessThan(3);

    execFileSync('pdftoppm', ['-png', '-singlefile', '-scale-to-x', '794', '-scale-to-y', '1123', pdf, join(folder, 'page')]);
    const printedPng = join(folder, 'printed.png');
    execFileSync('convert', [join(folder, 'page.png'), '-crop', `794x${height}+0+0`, '+repage', printedPng]);
    execFileSync('convert', [previewPng, printedPng, '+append', `../build/template-${template}-preview-vs-print.png`]);
    const share = differingPixels(previewPng, printedPng) / (794 * height);
    console.log(`${template}: ${(share * 100).toFixed(2)}% of pixels differ`);
    expect(share).toBeLessThan(maxDifferingShare);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

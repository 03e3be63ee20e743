// What the template browser tests share: drawing the sample resume in the preview, printing a
// document as the host's headless print does, and counting the pixels two pictures differ in.
import { expect, type Locator, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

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

// Prints the document as the host's headless print does (backgrounds, the page size its CSS
// asks for, no header or footer, once it has loaded and its fonts are ready), in a context of
// the test's own browser: a browser started for each print cost more than the rest of the test.
export async function printToPdfInBackground(page: Page, html: string, folder: string, name = 'resume'): Promise<string> {
  const source = join(folder, `${name}.html`);
  const pdf = join(folder, `${name}.pdf`);
  writeFileSync(source, html);
  const context = await page.context().browser()!.newContext();
  try {
    const printer = await context.newPage();
    await printer.goto(pathToFileURL(source).href);
    await printer.evaluate(() => document.fonts.ready);
    await printer.pdf({ path: pdf, printBackground: true, preferCSSPageSize: true });
  } finally {
    await context.close();
  }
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
    const printing = printToPdfInBackground(page, html, folder);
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

import { expect, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { harnessOrigin } from './origins';
import { differingPixels, maxDifferingShare, printToPdf } from './templatePrinting';

// Each older pair draws the sample resume in the preview and prints it as one A4 page that
// agrees with the preview.
test.use({ baseURL: harnessOrigin });

const olderPairs = ['startup', 'infographic', 'bold', 'gradient', 'metro', 'material', 'coder', 'blocks', 'magazine', 'artistic', 'retro', 'neon', 'watercolor', 'japanese', 'berlin', 'luxe', 'rose', 'architect', 'card', 'zigzag', 'ribbon', 'mosaic'];
const sectionTitles = ['Summary', 'Experience', 'Education', 'Skills', 'Projects', 'Certifications', 'Languages', 'Links'];

async function showSample(page: Page, template: string) {
  await page.setViewportSize({ width: 1000, height: 1300 });
  await page.goto('/templates.html');
  await page.evaluate((id) => window.showPreview(window.sampleResume(id)), template);
  const sheet = page.getByTestId('sheet');
  await expect(sheet.locator('svg[shape-rendering="crispEdges"]')).toHaveCount(1);
  await page.evaluate(() => document.fonts.ready);
  return sheet;
}

for (const template of olderPairs) {
  test(`${template} draws the sample resume and prints one A4 page that matches its preview`, async ({ page }) => {
    const sheet = await showSample(page, template);
    await expect(sheet).toContainText('Lin Wei 林伟');
    await expect(sheet).toContainText('Northwind Pay');
    for (const title of sectionTitles) await expect(sheet.locator('h2', { hasText: title }).first()).toBeVisible();
    await expect(sheet.locator('[data-template-not-built]')).toHaveCount(0);
    await sheet.screenshot({ path: `../build/template-${template}.png` });

    const drawing = sheet.locator('[data-theme-scope] > div').first();
    const box = (await drawing.boundingBox())!;
    expect(box.width).toBeGreaterThan(790);
    expect(box.height).toBeLessThanOrEqual(1123);
    const folder = mkdtempSync(join(tmpdir(), `qv-print-${template}-`));
    try {
      const previewPng = join(folder, 'preview.png');
      const height = Math.round(box.height);
      await page.screenshot({ path: previewPng, clip: { x: box.x, y: box.y, width: 794, height } });
      const html = await page.evaluate((id) => window.buildPrint(window.sampleResume(id), true), template);
      const pdf = printToPdf(html, folder);

      const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
      expect(info).toMatch(/^Pages:\s+1$/m);
      const [, width, pageHeight] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
      expect(Math.abs(Number(width) - 595.28)).toBeLessThan(3);
      expect(Math.abs(Number(pageHeight) - 841.89)).toBeLessThan(3);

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
  });
}

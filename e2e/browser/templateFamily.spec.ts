import { expect, test } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostWorkTestLimitMs } from './hostRelay';
import { harnessOrigin } from './origins';
import { expectPrintMatchesPreview, printToPdfInBackground, sectionTitles, showSample } from './templatePrinting';

// Each hand-built member draws the sample resume in the preview and prints it on one A4 page
// that agrees with the preview; a contact sheet of every built template is left for a person.
test.use({ baseURL: harnessOrigin });

const members = ['minimal', 'professional', 'two-column', 'creative', 'ats', 'academic', 'elegant', 'executive', 'developer', 'designer', 'formal', 'compact', 'euro', 'clean', 'timeline', 'nordic', 'corporate', 'consultant', 'finance', 'medical', 'swiss', 'legal', 'teacher', 'scientist', 'engineer', 'sidebar', 'modern-minimal', 'recruit'];

for (const template of members) {
  test(`${template} draws the sample resume and prints it on one matching A4 page`, async ({ page }) => {
    const sheet = await showSample(page, template);
    await expect(sheet).toContainText('Lin Wei 林伟');
    await expect(sheet).toContainText('Northwind Pay');
    for (const title of sectionTitles) await expect(sheet.locator('h2', { hasText: title }).first()).toBeVisible();
    await expect(sheet.locator('[data-template-not-built]')).toHaveCount(0);

    await expectPrintMatchesPreview(page, sheet, template);
  });
}

test('a contact sheet shows every built template', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  await page.goto('/templates.html');
  const built = await page.evaluate(() => window.builtTemplates());
  expect(built).toEqual(expect.arrayContaining(['classic', 'modern', ...members]));
  const folder = '../build/template-contact-sheet';
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const shots: string[] = [];
  await page.setViewportSize({ width: 1000, height: 1300 });
  const sheet = page.getByTestId('sheet');
  for (const [index, template] of built.entries()) {
    await page.evaluate((id) => window.showPreview(window.sampleResume(id)), template);
    await expect(sheet.locator('svg[shape-rendering="crispEdges"]')).toHaveCount(1);
    await page.evaluate(() => document.fonts.ready.then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))));
    const shot = join(folder, `${String(index).padStart(2, '0')}-${template}.png`);
    await sheet.screenshot({ path: shot });
    shots.push(shot);
  }
  execFileSync('montage', [
    ...shots.flatMap((shot) => ['-label', shot.replace(/^.*\/\d+-|\.png$/g, ''), shot]),
    '-tile', '6x', '-geometry', '397x562+12+12', '-pointsize', '18', '-background', '#e5e7eb', '../build/template-contact-sheet.png',
  ]);
});

// Compact's grey side column is a band down the whole sheet: on a short resume it still meets
// the paper's bottom edge in the print.
test('compact prints its side band to the bottom of the page', async ({ page }) => {
  await page.goto('/templates.html');
  const folder = mkdtempSync(join(tmpdir(), 'qv-compact-band-'));
  try {
    const html = await page.evaluate(() => {
      const resume = window.sampleResume('compact');
      resume.sections = resume.sections.filter((section) => ['personal_info', 'skills'].includes(section.type));
      return window.buildPrint(resume, true);
    });
    const pdf = await printToPdfInBackground(page, html, folder);
    execFileSync('pdftoppm', ['-png', '-singlefile', '-scale-to-x', '794', '-scale-to-y', '1123', pdf, join(folder, 'page')]);
    const colour = (x: number, y: number) => execFileSync('convert', [join(folder, 'page.png'), '-format', `%[pixel:p{${x},${y}}]`, 'info:'], { encoding: 'utf8' });
    const band = colour(20, 300);
    expect(band).not.toBe(colour(700, 1110));
    expect(colour(20, 1110)).toBe(band);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

import { expect, test } from '@playwright/test';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { harnessOrigin } from './origins';
import { expectPrintMatchesPreview, sectionTitles, showSample } from './templatePrinting';

// Each built template draws the sample resume in the preview, and the printed page agrees with
// it: the preview's screenshot and the PDF, rasterised at 96 dpi, differ in few pixels.
test.use({ baseURL: harnessOrigin });

const templates = ['classic', 'modern', 'editorial', 'swiss-grid', 'mono', 'column-lite', 'banner', 'index', 'air', 'serif', 'block-color', 'flow', 'even', 'stackoverflow'];
for (const template of templates) {
  test(`${template} draws the sample resume`, async ({ page }) => {
    const sheet = await showSample(page, template);
    await expect(sheet).toContainText('Lin Wei 林伟');
    await expect(sheet).toContainText('Northwind Pay');
    for (const title of sectionTitles) await expect(sheet.locator('h2', { hasText: title }).first()).toBeVisible();
    await expect(sheet.locator('[data-template-not-built]')).toHaveCount(0);
    await sheet.screenshot({ path: `../build/template-${template}.png` });
  });

  test(`${template} prints one A4 page that matches its preview`, async ({ page }) => {
    const sheet = await showSample(page, template);
    await expectPrintMatchesPreview(page, sheet, template);
  });
}

test('a printed page opened from a file runs nothing a theme or resume text carries', async ({ page, browser }) => {
  await page.goto('/templates.html');
  const html = await page.evaluate(() => {
    const resume = window.sampleResume('classic');
    resume.themeConfig.fontFamily = 'Inter</style><script>window.__injected = "font"</script><style>';
    resume.themeConfig.primaryColor = 'red;} body { background: url(file:///etc/passwd) } x {';
    const personal = resume.sections[0].content as Record<string, unknown>;
    personal.fullName = '<img src=x onerror="window.__injected = \'name\'">';
    const summary = resume.sections[1].content as Record<string, unknown>;
    summary.text = '[link](javascript:window.__injected="link") <script>window.__injected = "summary"</script>';
    return window.buildPrint(resume, true);
  });
  const folder = mkdtempSync(join(tmpdir(), 'qv-print-injection-'));
  try {
    const file = join(folder, 'resume.html');
    writeFileSync(file, html);
    const context = await browser.newContext();
    const printed = await context.newPage();
    await printed.goto(`file://${file}`);
    expect(await printed.evaluate(() => (window as unknown as { __injected?: string }).__injected)).toBeUndefined();
    expect(await printed.locator('script, img[src="x"], a[href^="javascript"]').count()).toBe(0);
    await expect(printed.locator('h1')).toHaveText('<img src=x onerror="window.__injected = \'name\'">');
    expect(await printed.evaluate(() => getComputedStyle(document.body).backgroundImage)).toBe('none');
    await context.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

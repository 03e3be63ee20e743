import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';
import { expectPrintMatchesPreview, sectionTitles, showSample } from './templatePrinting';

// Each older pair draws the sample resume in the preview and prints it as one A4 page that
// agrees with the preview.
test.use({ baseURL: harnessOrigin });

const olderPairs = ['startup', 'infographic', 'bold', 'gradient', 'metro', 'material', 'coder', 'blocks', 'magazine', 'artistic', 'retro', 'neon', 'watercolor', 'japanese', 'berlin', 'luxe', 'rose', 'architect', 'card', 'zigzag', 'ribbon', 'mosaic'];
for (const template of olderPairs) {
  test(`${template} draws the sample resume and prints one A4 page that matches its preview`, async ({ page }) => {
    const sheet = await showSample(page, template);
    await expect(sheet).toContainText('Lin Wei 林伟');
    await expect(sheet).toContainText('Northwind Pay');
    for (const title of sectionTitles) await expect(sheet.locator('h2', { hasText: title }).first()).toBeVisible();
    await expect(sheet.locator('[data-template-not-built]')).toHaveCount(0);
    await sheet.screenshot({ path: `../build/template-${template}.png` });

    await expectPrintMatchesPreview(page, sheet, template);
  });
}

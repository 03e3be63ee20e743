import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';

test.use({ baseURL: harnessOrigin });

test('every template has its sketch: the contact sheet of all 64', async ({ page }) => {
  await page.goto('/templates.html');
  await page.evaluate(() => window.showThumbnails());
  const sheet = page.getByTestId('contact-sheet');
  await expect(sheet.locator('[data-contact]')).toHaveCount(64);
  // Each sketch is its own and fills its box: no figure falls back to another template's.
  const drawn = await sheet.locator('[data-contact]').evaluateAll((figures) =>
    figures.map((figure) => {
      const box = figure.querySelector('svg')!.getBoundingClientRect();
      return { id: figure.getAttribute('data-contact'), sketch: figure.querySelector('[data-thumbnail]')!.getAttribute('data-thumbnail'), wide: box.width > 110, a4: Math.abs(box.height / box.width - 1123 / 794) < 0.03 };
    }),
  );
  for (const entry of drawn) expect(entry, entry.id!).toMatchObject({ sketch: entry.id, wide: true, a4: true });
  await expect(sheet.locator('[data-contact=stackoverflow] figcaption')).toHaveText('开发者档案 · stackoverflow');
  await sheet.screenshot({ path: '../build/ui-template-thumbnails.png' });
});

import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';

// The editor's preview panel on its own, with the PDF services standing in for the page reader.
test.use({ baseURL: harnessOrigin });

test.beforeEach(async ({ page }) => {
  await page.setViewportSize({ width: 1000, height: 800 });
  await page.goto('/templates.html');
});

test('a 2500 px sheet estimates three pages with guides at the page breaks', async ({ page }) => {
  await page.evaluate(() => window.mountPanel({ sheetHeight: 2500 }));
  const guides = page.getByTestId('page-guide');
  await expect(guides).toHaveCount(2);
  await expect(guides.nth(0)).toHaveAttribute('data-offset', '1099');
  await expect(guides.nth(1)).toHaveAttribute('data-offset', '2174');
  await expect(guides.nth(0)).toHaveAttribute('title', '估算分页线');
  await expect(guides.nth(1)).toContainText('第 3 页 / 共 3 页');
  const sheet = (await page.getByTestId('preview-sheet').boundingBox())!;
  const zoom = Number((await page.getByTestId('preview-zoom').textContent())!.replace('%', '')) / 100;
  const second = (await guides.nth(1).boundingBox())!;
  expect(Math.abs(second.y - sheet.y - 2174 * zoom)).toBeLessThan(2);
  await expect(page.getByTestId('preview-estimated-pages')).toHaveText('预估页数：3');
  await page.getByTestId('preview-scroll').evaluate((element) => element.scrollTo(0, element.scrollHeight));
  await expect(page.getByTestId('preview-page-indicator')).toHaveText('第 3 页 / 共 3 页');
});

test('the live preview draws the resume in its template', async ({ page }) => {
  await page.evaluate(() => window.mountPanel({}));
  await expect(page.getByTestId('preview-sheet')).toContainText('Northwind Pay');
  await expect(page.getByTestId('preview-estimated-pages')).toHaveText('预估页数：1');
  await page.screenshot({ path: '../build/ui-preview-panel.png' });
});

test('zooming out stops at 30 and fit width returns to the fitted zoom', async ({ page }) => {
  await page.evaluate(() => window.mountPanel({ sheetHeight: 1000 }));
  const zoom = page.getByTestId('preview-zoom');
  const fitted = await zoom.textContent();
  const zoomOut = page.getByRole('button', { name: '缩小预览' });
  for (let index = 0; index < 10 && (await zoomOut.isEnabled()); index += 1) await zoomOut.click();
  await expect(zoom).toHaveText('30%');
  await expect(zoomOut).toBeDisabled();
  await page.getByTitle('适应宽度').click();
  await expect(zoom).toHaveText(fitted!);
  await expect(page.getByTestId('page-guide')).toHaveCount(0);
});

test('the print preview becomes outdated after an edit and current again on refresh', async ({ page }) => {
  await page.evaluate(() => window.mountPanel({ sheetHeight: 1000 }));
  await page.getByRole('button', { name: '打印预览' }).click();
  const status = page.getByTestId('print-status');
  await expect(status).toHaveText('共 2 页');
  await expect(page.getByRole('img', { name: '打印预览第 1 页' })).toBeVisible();
  await expect(page.getByRole('img', { name: '打印预览第 2 页' })).toBeVisible();

  await page.evaluate(() => window.editSummary('An edited summary'));
  await expect(status).toHaveAttribute('data-phase', 'outdated');
  await expect(status).toHaveText('预览已过期');
  await expect(page.getByRole('img', { name: '打印预览第 1 页' })).toBeVisible();

  await page.getByRole('button', { name: '刷新预览' }).click();
  await expect(status).toHaveAttribute('data-phase', 'current');
  expect(await page.evaluate(() => window.panelCalls.filter((call) => call === 'print').length)).toBe(2);
});

// The counter counts the pages of what is shown: a resume that fits on its page is one page in
// every template, also those that draw a full page, and a long text removed again leaves one.
test('a resume on one page counts one page, in templates that draw a whole page too, and after a long text is gone', async ({ page }) => {
  for (const template of ['classic', 'modern', 'developer', 'two-column', 'compact', 'sidebar']) {
    await page.evaluate((id) => window.mountPanel({ template: id }), template);
    await expect(page.getByTestId('preview-sheet')).toHaveAttribute('data-fit', 'fitted');
    await expect(page.getByTestId('preview-estimated-pages'), template).toHaveText('预估页数：1');
  }
  // A full-page template's page break lies on its last pixel: a guide left there counted as a
  // second page.
  for (const [template, repeats] of [['classic', 60_000], ['modern', 30]] as const) {
    await page.evaluate((id) => window.mountPanel({ template: id }), template);
    await page.evaluate((count) => window.editSummary('Shipped the settlement services. '.repeat(count)), repeats);
    await expect(page.getByTestId('preview-estimated-pages')).not.toHaveText('预估页数：1');
    await page.evaluate(() => window.editSummary('Backend engineer.'));
    await expect(page.getByTestId('preview-sheet')).toHaveAttribute('data-fit', 'fitted');
    await expect(page.getByTestId('preview-estimated-pages'), template).toHaveText('预估页数：1');
    await expect(page.getByTestId('preview-page-indicator')).toHaveText('第 1 页 / 共 1 页');
  }
});

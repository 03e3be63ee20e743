import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { harnessOrigin } from './origins';
import { documentRecord, documentSummary, everySection } from './resumeFixtures';

const created = documentRecord({ ...documentSummary('doc-new', 'New Resume', Date.parse('2026-03-01T08:00:00Z')), template: 'startup' }, everySection);

async function openGallery(page: Page, answers: Record<string, Answer> = {}, height = 1000) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [] },
      get_document: { resolve: created },
      save_document: { resolve: null },
      ...answers,
    },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height });
  await page.goto('/templates');
  await expect(page.getByTestId('template-gallery')).toBeVisible();
}

const card = (page: Page, id: string) => page.locator(`[data-testid="template-card"][data-template="${id}"]`);

test('the gallery shows every template by category, each drawn with the sample resume', async ({ page }) => {
  // Tall enough for every card to be near the window, so each draws its page.
  await openGallery(page, {}, 11000);
  await expect(page.getByTestId('template-card')).toHaveCount(64);
  await expect(page.locator('[data-category]')).toHaveCount(9);
  await expect(page.locator('[data-category="dense"] [data-testid="template-card"] > h3')).toHaveText(['紧凑', '双栏', '侧边栏', '块状', '浅色双栏']);
  await expect(page.locator('[data-lazy-preview="shown"]')).toHaveCount(64);
  await expect(card(page, 'classic').locator('h1')).toHaveText('Alex Morgan');
  await expect(page.locator('[data-tour]')).toHaveCount(2);
  await expect(card(page, 'recruit').locator('[data-tour="tpl-use"]')).toBeVisible();
  await page.evaluate(() => document.fonts.ready);
  await page.screenshot({ path: '../build/ui-gallery.png', fullPage: true });

  await card(page, 'classic').getByRole('button', { name: '预览' }).click();
  const dialog = page.getByRole('dialog', { name: '经典' });
  await expect(dialog.locator('h1')).toHaveText('Alex Morgan');
  await dialog.locator('h1').click();
  await expect(dialog).toBeVisible();
  await page.getByTestId('template-preview-overlay').click({ position: { x: 5, y: 5 } });
  await expect(dialog).toHaveCount(0);
});

// What the gallery shows of a template is what prints: every section keeps the section spacing
// in both, the last one too.
test('the recruit card spaces its sections as its printed page does', async ({ page, context }) => {
  const spacing = (sections: Locator) => sections.evaluateAll((items) => items.map((item) => getComputedStyle(item).marginBottom));
  await openGallery(page);
  await card(page, 'recruit').scrollIntoViewIfNeeded();
  const drawn = card(page, 'recruit').locator('[data-theme-scope] > div > [data-section]');
  await expect(drawn.first()).toBeVisible();
  const shown = await spacing(drawn);

  const printer = await context.newPage();
  await printer.goto(`${harnessOrigin}/templates.html`);
  const html = await printer.evaluate(() => window.buildPrint(window.gallerySample('recruit'), true));
  await printer.emulateMedia({ media: 'print' });
  await printer.setContent(html);
  const printed = await spacing(printer.locator('.resume-export > div > [data-section]'));
  expect(printed.at(-1)).toBe('16px');
  expect(shown).toEqual(printed);
});

test('using a template creates a resume with it and opens the editor on it', async ({ page }) => {
  await openGallery(page, { create_document: { resolve: created } });
  await card(page, 'startup').scrollIntoViewIfNeeded();
  await card(page, 'startup').getByRole('button', { name: '使用此模板' }).click();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  await expect(page).toHaveURL(/\/editor\/doc-new$/);
  expect((await recordedCalls(page, 'create_document')).map((call) => call.args)).toEqual([{ input: { template: 'startup', title: 'New Resume', language: 'zh' } }]);
});

test('a failed creation is shown and the template can be used again', async ({ page }) => {
  await openGallery(page, { create_document: { hold: true } });
  const use = card(page, 'classic').getByRole('button').last();
  await use.click();
  await expect(use).toBeDisabled();
  await expect(use).toHaveText('创建中...');
  await expect(card(page, 'ats').getByRole('button', { name: '使用此模板' })).toBeEnabled();
  await page.evaluate(() => window.__bridgeDouble.settle('create_document', { reject: 'the disk is full' }));
  await expect(page.getByTestId('template-create-failure')).toHaveText('创建简历失败：the disk is full');
  await expect(use).toBeEnabled();
  await expect(page).toHaveURL(/\/templates$/);
});

test('the dashboard counts the templates and links to the gallery', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [] },
      platform_account: { resolve: { deviceStatus: 1, emailBound: true, emailBonusGranted: true, emailBonusMilli: 0 } },
      get_career_profile: { resolve: { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } },
    },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto('/dashboard');
  await page.getByRole('button', { name: /浏览 64 个模板/ }).click();
  await expect(page.getByTestId('template-gallery')).toBeVisible();
});

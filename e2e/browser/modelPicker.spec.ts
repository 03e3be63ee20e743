import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { modelList, platformFailure } from './platformReplies';

const bootstrap = { get_bootstrap_context: { resolve: desktopBootstrap } };
const models = modelList([
  { alias: 'fast-1', label: 'Fast', maxOutputTokens: 8192 },
  { alias: 'deep-2', label: 'Deep' },
]);
const settingsWithModel = (model: string) => settingsDocument({ locale: 'zh', platform: { baseUrl: '', model } });

test.beforeEach(async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.addInitScript(() => {
    (window as unknown as { aiSettingsChanged: number }).aiSettingsChanged = 0;
    window.addEventListener('ai-settings-changed', () => (window as unknown as { aiSettingsChanged: number }).aiSettingsChanged++);
  });
});

const changeEvents = (page: Page) => page.evaluate(() => (window as unknown as { aiSettingsChanged: number }).aiSettingsChanged);
const savedModels = async (page: Page) => (await recordedCalls(page, 'platform_settings_update')).map((call) => call.args);

test('the picker shows the stored model, lists Auto first, and saves each choice', async ({ page }) => {
  await installBridgeDouble(page, { answers: { ...bootstrap, platform_list_models: { resolve: models } }, settings: settingsWithModel('fast-1') });
  await page.goto('/settings');
  const picker = page.getByTestId('ai-model-settings');
  const field = picker.getByTestId('model-field');
  await expect(field).toHaveText('Fast');
  await expect(picker).toContainText('所有 AI 功能与网页搜索都统一走平台积分，无需再配置检索 Key。');
  await field.click();
  await expect(picker.getByRole('option')).toHaveText(['自动分配由平台根据功能场景挑选合适的模型', 'Fast≤ 8192 tokens', 'Deep']);
  await expect(picker.getByRole('option', { name: 'Fast' })).toHaveAttribute('aria-selected', 'true');
  await picker.screenshot({ path: '../build/ui-model-picker-list.png' });

  await picker.getByRole('option', { name: 'Deep' }).click();
  await expect(picker.getByRole('listbox')).toHaveCount(0);
  await expect(field).toHaveText('Deep');
  await expect.poll(() => changeEvents(page)).toBe(1);
  await field.click();
  await picker.getByRole('option', { name: /自动分配/ }).click();
  await expect(field).toHaveText('自动分配');
  await expect.poll(() => changeEvents(page)).toBe(2);
  expect(await savedModels(page)).toEqual([{ input: { model: 'deep-2' } }, { input: { model: '' } }]);
  expect(await page.evaluate(() => window.__bridgeDouble.settings?.platform)).toEqual({ baseUrl: '', model: '' });
});

test('while loading, when empty and when failing, the drop-down says so, and the refresh button reloads', async ({ page }) => {
  await installBridgeDouble(page, { answers: { ...bootstrap, platform_list_models: { hold: true } }, settings: settingsWithModel('retired-7') });
  await page.goto('/settings');
  const picker = page.getByTestId('ai-model-settings');
  const field = picker.getByTestId('model-field');
  await expect(field).toHaveText('retired-7');
  await field.click();
  await expect(picker.getByRole('listbox')).toContainText('正在获取模型...');
  await page.evaluate(() => window.__bridgeDouble.settle('platform_list_models', { resolve: { items: [] } }));
  await expect(picker.getByRole('listbox')).toContainText('平台暂未开放可选模型，将自动分配。');
  await expect(picker.getByRole('option')).toHaveCount(1);
  await expect(field).toHaveText('retired-7');

  await page.evaluate((failure) => (window.__bridgeDouble.answers.platform_list_models = failure), platformFailure(503, 'http_error', '服务端返回 503'));
  await picker.getByRole('button', { name: '刷新模型列表' }).click();
  await field.click();
  await expect(picker.getByRole('listbox').getByRole('alert')).toHaveText('服务端返回 503');
  await picker.screenshot({ path: '../build/ui-model-picker-error.png' });

  await page.evaluate((answer) => (window.__bridgeDouble.answers.platform_list_models = { resolve: answer }), { items: [{ alias: 'retired-7', label: 'Retired Seven' }] });
  await picker.getByRole('button', { name: '刷新模型列表' }).click();
  await expect(field).toHaveText('Retired Seven');
  expect(await recordedCalls(page, 'platform_list_models')).toHaveLength(3);
});

test('a failed save shows its message and puts the stored choice back', async ({ page }) => {
  const errors: string[] = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  const settingsFile = '/home/u/.local/share/com.quorvane.desktop/workspace/settings/workspace-settings.json';
  const failure = `failed to write ${settingsFile}: No space left on device`;
  await installBridgeDouble(page, {
    answers: { ...bootstrap, platform_list_models: { resolve: models }, platform_settings_update: { reject: failure } },
    settings: settingsWithModel('fast-1'),
  });
  await page.goto('/settings');
  const picker = page.getByTestId('ai-model-settings');
  const field = picker.getByTestId('model-field');
  await expect(field).toHaveText('Fast');
  await field.click();
  await picker.getByRole('option', { name: 'Deep' }).click();
  await expect(picker.getByTestId('model-save-error')).toHaveText(`模型选择未能保存，已恢复原来的选择：写入 ${settingsFile} 失败：No space left on device`);
  await expect(field).toHaveText('Fast');
  await field.click();
  await expect(picker.getByRole('option', { name: 'Fast' })).toHaveAttribute('aria-selected', 'true');
  expect(errors.some((text) => text.startsWith('Failed to save model:'))).toBe(true);
  expect(await changeEvents(page)).toBe(0);

  // The next successful choice clears the message.
  await page.evaluate(() => delete window.__bridgeDouble.answers.platform_settings_update);
  await picker.getByRole('option', { name: 'Deep' }).click();
  await expect(field).toHaveText('Deep');
  await expect(picker.getByTestId('model-save-error')).toHaveCount(0);
});

test("the editor's AI model settings button opens the AI section alone", async ({ page }) => {
  await installBridgeDouble(page, { answers: { ...bootstrap, platform_list_models: { resolve: models } }, settings: settingsDocument({ locale: 'en' }) });
  await page.goto('/editor/doc-1');
  await page.getByRole('button', { name: 'AI Model Settings' }).click();
  const dialog = page.getByTestId('settings-dialog');
  await expect(dialog.getByRole('heading')).toHaveText('AI Model Settings');
  await expect(dialog.getByTestId('model-field')).toHaveText('Auto');
  await expect(dialog.getByTestId('account-settings')).toHaveCount(0);
  await expect(page.getByTestId('modal-not-built')).toHaveCount(0);
  await dialog.getByTestId('model-field').click();
  await expect(dialog.getByRole('option')).toHaveText(['AutoThe platform picks a suitable model for each feature', 'Fast≤ 8192 tokens', 'Deep']);
  await page.screenshot({ path: '../build/ui-editor-ai-settings.png' });
  await dialog.getByRole('option', { name: 'Fast' }).click();
  await expect(dialog.getByTestId('model-field')).toHaveText('Fast');
  await dialog.getByRole('button', { name: 'Close' }).last().click();
  await expect(dialog).toHaveCount(0);
  expect(await savedModels(page)).toEqual([{ input: { model: 'fast-1' } }]);
});

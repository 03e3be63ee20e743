import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';

const bootstrap = { get_bootstrap_context: { resolve: desktopBootstrap } };

test.beforeEach(async ({ page }) => page.setViewportSize({ width: 1280, height: 760 }));

test('the editor section shows the stored values and saves every slider step on its own', async ({ page }) => {
  await installBridgeDouble(page, { answers: bootstrap, settings: settingsDocument({ locale: 'en', theme: 'dark' }) });
  await page.goto('/settings');
  await expect(page.getByTestId('interval-value')).toHaveText('0.5s');
  const slider = page.getByRole('slider');
  await slider.focus();
  for (let step = 0; step < 3; step++) await page.keyboard.press('ArrowRight');
  await expect(page.getByTestId('interval-value')).toHaveText('0.8s');
  await expect.poll(async () => (await recordedCalls(page, 'update_workspace_appearance_settings')).map((call) => call.args.input)).toEqual(
    [600, 700, 800].map((autoSaveIntervalMs) => ({
      locale: 'en',
      theme: 'dark',
      autoSave: true,
      autoSaveIntervalMs,
      rememberWindowState: true,
      minimizeToTray: true,
    })),
  );
  await page.screenshot({ path: '../build/ui-settings.png' });

  await page.getByRole('switch', { name: 'Auto Save' }).click();
  await expect(page.locator('[data-slot=slider]')).toHaveAttribute('data-disabled', '');
  await page.keyboard.press('ArrowRight');
  await expect(page.getByTestId('interval-value')).toHaveText('0.8s');
  await expect.poll(async () => (await recordedCalls(page, 'update_workspace_appearance_settings')).at(-1)?.args.input).toMatchObject({ autoSave: false, autoSaveIntervalMs: 800 });
});

test('the privacy switch saves the new position, and restores the old one with a red note when the save fails', async ({ page }) => {
  await installBridgeDouble(page, { answers: bootstrap, settings: settingsDocument() });
  await page.goto('/privacy');
  const mask = page.getByRole('switch', { name: 'AI 解析前自动脱敏' });
  await expect(mask).toBeChecked();
  await mask.click();
  await expect(mask).not.toBeChecked();
  expect((await recordedCalls(page, 'update_privacy_settings')).map((call) => call.args)).toEqual([{ input: { maskEnabled: false } }]);
  await page.screenshot({ path: '../build/ui-privacy.png' });

  await page.evaluate(() => (window.__bridgeDouble.answers.update_privacy_settings = { reject: 'failed to write settings' }));
  await mask.click();
  await expect(page.getByTestId('privacy-mask-footnote')).toHaveText('设置保存失败，开关已恢复原状态，请稍后重试。');
  await expect(page.getByTestId('privacy-mask-footnote')).toHaveCSS('color', 'oklch(0.577 0.245 27.325)');
  await expect(mask).not.toBeChecked();
  await expect(mask).toBeEnabled();
});

test('an unreadable settings file shows the defaults and every save reports its failure', async ({ page }) => {
  const errors: string[] = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  const broken = 'failed to parse /home/u/.local/share/com.quorvane.desktop/workspace/settings/workspace-settings.json: expected value at line 1 column 1';
  await installBridgeDouble(page, {
    answers: {
      ...bootstrap,
      get_workspace_settings_snapshot: { reject: broken },
      update_workspace_appearance_settings: { reject: broken },
    },
  });
  await page.goto('/settings');
  await expect(page.getByRole('switch', { name: '自动保存' })).toBeChecked();
  await expect(page.getByTestId('interval-value')).toHaveText('0.5s');
  await page.getByRole('switch', { name: '关闭时最小化到托盘' }).click();
  await expect.poll(() => errors.some((text) => text.startsWith('Failed to save editor settings:'))).toBe(true);
  await expect(page.getByRole('switch', { name: '关闭时最小化到托盘' })).not.toBeChecked();
});

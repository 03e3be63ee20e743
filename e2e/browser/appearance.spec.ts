import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';

const bootstrap = { get_bootstrap_context: { resolve: desktopBootstrap } };

test.beforeEach(async ({ page }) => page.setViewportSize({ width: 1280, height: 760 }));

test('a system theme on a dark system starts dark, and one toggle stores light with every other value kept', async ({ page }) => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await installBridgeDouble(page, {
    answers: bootstrap,
    settings: settingsDocument({ theme: 'system', editor: { autoSave: false, autoSaveIntervalMs: 1200 } }),
  });
  await page.goto('/dashboard');
  const toggle = page.getByTestId('theme-toggle');
  await expect(toggle).toHaveAttribute('title', '当前：深色，点击切换到浅色');
  await expect(page.locator('html')).toHaveClass(/dark/);
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'system');

  await toggle.click();
  await expect(page.locator('html')).not.toHaveClass(/dark/);
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'light');
  await expect.poll(async () => (await recordedCalls(page, 'update_workspace_appearance_settings')).map((call) => call.args)).toEqual([
    { input: { locale: 'zh', theme: 'light', autoSave: false, autoSaveIntervalMs: 1200, rememberWindowState: true, minimizeToTray: true } },
  ]);
  await expect(toggle).toHaveAttribute('title', '当前：浅色，点击切换到深色');
});

test('a stored English locale applies on start; the rail switch stores Chinese, the header pill stores nothing', async ({ page }) => {
  await installBridgeDouble(page, { answers: bootstrap, settings: settingsDocument({ locale: 'en', theme: 'light' }) });
  await page.goto('/settings');
  await expect(page.getByTestId('header-title')).toHaveText('Settings');
  await expect(page.locator('html')).toHaveAttribute('lang', 'en');
  const languageToggle = page.getByTestId('language-toggle');
  await expect(languageToggle).toHaveAttribute('title', 'Switch to 中文');

  await languageToggle.click();
  await expect(page.getByTestId('header-title')).toHaveText('设置');
  await expect(page.getByTestId('side-rail').getByRole('link', { name: '批量生成' })).toBeVisible();
  await expect(page.locator('html')).toHaveAttribute('lang', 'zh');
  await expect(languageToggle).toHaveAttribute('title', '切换到 English');
  await expect.poll(async () => (await recordedCalls(page, 'update_workspace_appearance_settings')).map((call) => call.args.input)).toEqual([
    { locale: 'zh', theme: 'light', autoSave: true, autoSaveIntervalMs: 500, rememberWindowState: true, minimizeToTray: true },
  ]);

  await page.setViewportSize({ width: 800, height: 760 });
  await page.getByTestId('language-pill').getByRole('button', { name: 'EN' }).click();
  await expect(page.getByTestId('compact-nav').getByRole('link', { name: 'Workspace' })).toBeVisible();
  expect(await recordedCalls(page, 'update_workspace_appearance_settings')).toHaveLength(1);
  await expect(page.locator('html')).toHaveAttribute('lang', 'zh');
});

test('the theme toggle sends back a tray setting changed on the settings page', async ({ page }) => {
  await installBridgeDouble(page, { answers: bootstrap, settings: settingsDocument({ theme: 'light' }) });
  await page.goto('/settings');
  await page.getByRole('switch', { name: '关闭时最小化到托盘' }).click();
  await expect.poll(async () => (await recordedCalls(page, 'update_workspace_appearance_settings')).length).toBe(1);
  await page.getByTestId('theme-toggle').click();
  await expect.poll(async () => (await recordedCalls(page, 'update_workspace_appearance_settings')).map((call) => call.args.input)).toEqual([
    { locale: 'zh', theme: 'light', autoSave: true, autoSaveIntervalMs: 500, rememberWindowState: true, minimizeToTray: false },
    { locale: 'zh', theme: 'dark', autoSave: true, autoSaveIntervalMs: 500, rememberWindowState: true, minimizeToTray: false },
  ]);
});

test('a failed appearance write is logged and the shown theme stays', async ({ page }) => {
  const errors: string[] = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await installBridgeDouble(page, {
    answers: { ...bootstrap, update_workspace_appearance_settings: { reject: 'failed to parse /x/settings/workspace-settings.json: expected value' } },
    settings: settingsDocument({ theme: 'light' }),
  });
  await page.goto('/dashboard');
  await page.getByTestId('theme-toggle').click();
  await expect(page.locator('html')).toHaveClass(/dark/);
  await expect.poll(() => errors.find((text) => text.startsWith('Failed to save workspace appearance settings:'))).toContain('failed to parse');
});

import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { updateCheck } from './platformReplies';

async function open(page: import('@playwright/test').Page, answers: Record<string, Answer>) {
  await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap }, ...answers }, settings: settingsDocument({ theme: 'light' }) });
  await page.setViewportSize({ width: 1280, height: 760 });
  await page.goto('/dashboard');
}

test('an available update opens the dialog once, downloads with progress and restarts', async ({ page }) => {
  await open(page, {
    check_for_app_update: { resolve: updateCheck() },
    install_app_update: { hold: true },
    'plugin:process|restart': { resolve: null },
    'plugin:opener|open_url': { resolve: null },
  });
  const dialog = page.getByTestId('update-dialog');
  await expect(dialog).toContainText('Quorvane 1.9.0 已可更新');
  await expect(dialog.locator('#update-title')).toHaveText('版本更新');
  await expect(dialog).toContainText('Job radar details');
  await expect(dialog.getByRole('link')).toHaveCount(1);
  await dialog.getByRole('link', { name: 'guide' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  expect((await recordedCalls(page, 'plugin:opener|open_url')).map((call) => call.args)).toEqual([{ url: 'https://docs.example/guide', with: null }]);
  await expect(page.getByTestId('update-badge')).toHaveText('发现新版本 1.9.0');
  await page.screenshot({ path: '../build/ui-update-dialog.png' });

  await dialog.getByRole('button', { name: '下载并安装' }).click();
  await expect(page.getByTestId('update-badge')).toHaveText('更新下载中 --%');
  await expect(page.getByTestId('update-progress-bar')).toHaveAttribute('style', 'width: 12%;');
  await page.evaluate(() => window.__bridgeDouble.emit('desktop://app-update-progress', { event: 'Started', contentLength: 1024, downloaded: 0 }));
  await page.evaluate(() => window.__bridgeDouble.emit('desktop://app-update-progress', { event: 'Progress', contentLength: 1024, downloaded: 512 }));
  await expect(page.getByTestId('update-badge')).toHaveText('更新下载中 50%');
  await expect(dialog.getByRole('button', { name: '关闭' })).toHaveCount(0);

  const escapeReachedPage = await page.evaluate(async () => {
    let reached = false;
    document.addEventListener('keydown', () => (reached = true), { once: true });
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    return reached;
  });
  expect(escapeReachedPage).toBe(false);
  await page.keyboard.press('Escape');
  await page.mouse.click(5, 5);
  await expect(dialog).toBeVisible();
  await page.screenshot({ path: '../build/ui-update-downloading.png' });

  await page.evaluate(() => window.__bridgeDouble.settle('install_app_update', { resolve: '1.9.0' }));
  await expect(page.getByTestId('update-badge')).toHaveText('准备安装更新');
  await expect.poll(async () => (await recordedCalls(page)).map((call) => call.command).at(-1)).toBe('plugin:process|restart');
  expect(await recordedCalls(page, 'restart_app')).toHaveLength(0);
});

test('a forced update cannot be dismissed until its download fails', async ({ page }) => {
  await open(page, {
    check_for_app_update: { resolve: updateCheck({ force: true, minSupportedVersion: '1.9.0' }) },
    install_app_update: { reject: 'failed to install update: signature mismatch https://github.com/example/quorvane/releases/tag/v1.9.0' },
  });
  const dialog = page.getByTestId('update-dialog');
  await expect(dialog.locator('#update-title')).toHaveText('需要先更新才能继续使用');
  await expect(dialog).toContainText('最低支持版本：1.9.0，低于该版本必须更新。');
  await expect(page.getByTestId('update-badge')).toHaveText('必须更新到 1.9.0');
  await expect(dialog.getByRole('button', { name: '关闭' })).toHaveCount(0);
  await expect(dialog.getByRole('button', { name: '本次先跳过（更新可能失败）' })).toHaveCount(0);
  await page.mouse.click(5, 5);
  await expect(dialog).toBeVisible();

  await dialog.getByRole('button', { name: '下载并安装' }).click();
  await expect(dialog.getByRole('alert')).toHaveText('安装更新失败：signature mismatch');
  await dialog.getByRole('button', { name: '本次先跳过（更新可能失败）' }).click();
  await expect(dialog).toHaveCount(0);
  await page.getByTestId('update-badge').click();
  await expect(page.getByTestId('update-dialog')).toBeVisible();
});

test('the about dialog checks again: up to date, failed, or an update that opens the update dialog', async ({ page }) => {
  await open(page, { check_for_app_update: { resolve: updateCheck({ updateAvailable: false, latestVersion: null }) } });
  await expect.poll(async () => (await recordedCalls(page, 'check_for_app_update')).length).toBe(1);
  await page.getByTestId('about-button').click();
  const about = page.getByTestId('about-dialog');
  await expect(page.getByTestId('about-version')).toHaveText('1.8.12');
  await about.getByRole('button', { name: '检查更新' }).click();
  await expect(about).toContainText('当前没有可用更新');
  await page.screenshot({ path: '../build/ui-about-dialog.png' });

  await page.evaluate(() => (window.__bridgeDouble.answers.check_for_app_update = { reject: 'update service unreachable' }));
  await about.getByRole('button', { name: '检查更新' }).click();
  await expect(about.getByRole('button', { name: '检查更新' })).toBeEnabled();
  await expect(about).not.toContainText('当前没有可用更新');

  await page.evaluate(() => (window.__bridgeDouble.answers.check_for_app_update = { resolve: { updateAvailable: true, currentVersion: '1.8.12', latestVersion: '1.9.1', force: false } }));
  await about.getByRole('button', { name: '检查更新' }).click();
  await expect(about).toHaveCount(0);
  await expect(page.getByTestId('update-dialog')).toContainText('最新版本: 1.9.1');
});

import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';

test.describe('layout by window width', () => {
  const layouts = [
    { width: 640, rail: false, compactNav: false, languagePill: true, headerButtons: true },
    { width: 768, rail: false, compactNav: true, languagePill: true, headerButtons: true },
    { width: 1024, rail: true, compactNav: false, languagePill: false, headerButtons: false },
    { width: 1280, rail: true, compactNav: false, languagePill: false, headerButtons: false },
  ];
  for (const layout of layouts) {
    test(`${layout.width} px`, async ({ page }) => {
      await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap } }, settings: settingsDocument({ theme: 'light' }) });
      await page.setViewportSize({ width: layout.width, height: 760 });
      await page.goto('/dashboard');
      await expect(page.getByTestId('dashboard-page')).toBeVisible();
      await expect(page.getByTestId('side-rail')).toBeVisible({ visible: layout.rail });
      await expect(page.getByTestId('compact-nav')).toBeVisible({ visible: layout.compactNav });
      await expect(page.getByTestId('language-pill')).toBeVisible({ visible: layout.languagePill });
      await expect(page.getByRole('button', { name: '关于' }).first()).toBeVisible();
      await expect(page.locator('header').getByRole('link', { name: '设置' })).toBeVisible({ visible: layout.headerButtons });
      await expect(page.getByTestId('header-title')).toBeVisible({ visible: layout.rail });
      await page.screenshot({ path: `../build/ui-frame-${layout.width}.png` });
    });
  }

  test('dark tokens at 1280 px', async ({ page }) => {
    await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap } }, settings: settingsDocument({ theme: 'dark' }) });
    await page.setViewportSize({ width: 1280, height: 760 });
    await page.goto('/privacy');
    await expect(page.locator('html')).toHaveClass(/dark/);
    await expect(page.locator('body')).toHaveCSS('background-color', 'oklch(0.185 0 0)');
    await page.screenshot({ path: '../build/ui-frame-1280-dark.png' });
  });
});

test.describe('routes', () => {
  test.beforeEach(async ({ page }) => {
    await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap } }, settings: settingsDocument() });
    await page.setViewportSize({ width: 1280, height: 760 });
  });

  test('"/" is replaced by the dashboard, so going back does not return to it', async ({ page }) => {
    await page.goto('/privacy');
    await page.goto('/');
    await expect(page).toHaveURL(/\/dashboard$/);
    await page.goBack();
    await expect(page).toHaveURL(/\/privacy$/);
    await page.goto('/index.html');
    await expect(page).toHaveURL(/\/dashboard$/);
  });

  test('header titles and active rail items follow the path', async ({ page }) => {
    const titles: [string, string][] = [
      ['/jobs', '求职'],
      ['/batch-generate', '批量生成'],
      ['/profile', '个人信息'],
      ['/templates', '模板库'],
      ['/skills', 'Skill 管理'],
      ['/privacy', '隐私'],
      ['/settings', '设置'],
      ['/dashboard', '工作台'],
    ];
    for (const [path, title] of titles) {
      await page.goto(path);
      await expect(page.getByTestId('header-title')).toHaveText(title);
    }
    await page.goto('/jobs');
    await expect(page.getByTestId('side-rail').getByRole('link', { name: '求职' })).toHaveAttribute('aria-current', 'page');
    await expect(page.getByTestId('side-rail').getByRole('link', { name: '首页' })).not.toHaveAttribute('aria-current', 'page');
  });

  test('search values are kept only in their expected form', async ({ page }) => {
    await page.goto('/jobs?tab=library');
    await expect(page.getByRole('tab', { name: '岗位库（0）' })).toHaveAttribute('aria-selected', 'true');
    await page.goto('/jobs?tab=radar');
    await expect(page.getByRole('tab', { name: '岗位雷达' })).toHaveAttribute('aria-selected', 'true');
    const loads = await recordedCalls(page, 'jobs_list_library');
    expect(loads.at(-1)?.args).toEqual({ input: { limit: 200 } });
    expect((await recordedCalls(page, 'list_documents')).at(-1)?.args).toEqual({ origin: 'manual' });

    // Only a text job id opens the tailoring dialog.
    await page.goto('/editor/doc-1?tailorJobId=42');
    await expect(page.getByTestId('editor-page')).toBeVisible();
    await expect(page.getByTestId('tailor-dialog')).toHaveCount(0);
    await page.goto('/editor/doc-1?tailorJobId=%22job-7%22');
    await expect(page.getByTestId('tailor-dialog')).toBeVisible();
  });

  test('the editor has neither rail nor header, and an unknown path shows Not Found in the frame', async ({ page }) => {
    await page.goto('/editor/doc-1');
    await expect(page.getByTestId('editor-page')).toBeVisible();
    await expect(page.getByTestId('side-rail')).toHaveCount(0);
    await expect(page.locator('header')).toHaveCount(0);
    await page.goto('/nowhere');
    await expect(page.locator('main')).toContainText('Not Found');
    await expect(page.getByTestId('side-rail')).toBeVisible();
  });
});

test('in an ordinary browser the frame runs without the host', async ({ page }) => {
  const errors: string[] = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.setViewportSize({ width: 1280, height: 760 });
  await page.goto('/dashboard');
  // The dashboard shows the fallback's empty list, not a failure to read it.
  await expect(page.getByTestId('latest-empty')).toBeVisible();
  await expect(page.getByTestId('dashboard-failure')).toHaveCount(0);
  await page.getByTestId('about-button').click();
  await expect(page.getByTestId('about-version')).toHaveText('暂无');
  await page.getByRole('button', { name: '关闭' }).last().click();
  await page.getByTestId('theme-toggle').click();
  await expect.poll(() => errors.some((text) => text.startsWith('Failed to save workspace appearance settings:'))).toBe(true);
  await expect(page.locator('html')).toHaveAttribute('data-theme', /^(light|dark)$/);
});

test('inside the desktop program the frame checks for updates again when the endpoint changes', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap }, check_for_app_update: { reject: 'command check_for_app_update is not built yet' } },
    settings: settingsDocument(),
  });
  await page.goto('/dashboard');
  await expect.poll(async () => (await recordedCalls(page, 'check_for_app_update')).length).toBe(1);
  await page.evaluate(() => window.__bridgeDouble.emit('desktop://platform-endpoint-changed', { version: 2 }));
  await expect.poll(async () => (await recordedCalls(page, 'check_for_app_update')).length).toBe(2);
  await page.getByTestId('about-button').click();
  await expect(page.getByTestId('about-version')).toHaveText('1.8.12');
});

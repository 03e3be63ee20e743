import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';

const operation = '0b5e7f4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b';
const candidates = [
  { id: 'current', label: '当前工作区', path: '~/.local/share/com.quorvane.desktop/workspace/tessmire.db', kind: 'damaged', selectable: false },
  { id: 'legacy', label: '旧版工作区', path: '~/.local/share/com.vendrasi.desktop/workspace/tessmire.db', kind: 'userData', selectable: true },
  { id: 'before-migrate', label: '1.8.10 迁移前备份', path: '~/.local/share/com.quorvane.desktop/workspace/tessmire.db.before-migrate', kind: 'seedOnly', selectable: true },
  { id: operation, label: '切换前保留的工作区 (0b5e7f4a)', path: `~/.local/share/com.quorvane.desktop/workspace/workspace-recovery/${operation}/previous/tessmire.db`, kind: 'unknown', selectable: false },
];
const status = (overrides: Record<string, unknown> = {}) => ({ current: 'damaged', candidates, pending: null, lastApplied: null, problem: null, ...overrides });

test.beforeEach(async ({ page }) => page.setViewportSize({ width: 1280, height: 900 }));

test('choosing a source schedules it, re-reads the status and restarts through the fallback', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_workspace_recovery_status: { resolve: status() },
      schedule_workspace_recovery: { resolve: null },
      restart_app: { resolve: null },
    },
    settings: settingsDocument({ locale: 'zh' }),
  });
  await page.goto('/settings');
  const panel = page.getByTestId('workspace-recovery');
  await expect(panel.getByRole('heading')).toHaveText('工作区恢复');
  await expect(panel.getByTestId('recovery-candidate')).toHaveText([
    /当前工作区 · 完整性检查失败，已保留/,
    /旧版工作区 · 含用户数据/,
    /1\.8\.10 迁移前备份 · 仅有初始内容/,
    /切换前保留的工作区 \(0b5e7f4a\) · 格式未识别，已保留/,
  ]);
  await expect(panel.getByRole('button', { name: '选择' })).toHaveCount(2);
  await expect(panel.getByTestId('recovery-target')).toHaveCount(0);

  await panel.getByRole('button', { name: '选择' }).first().click();
  await expect(panel.getByTestId('recovery-target')).toHaveText('将切换到 旧版工作区');
  await panel.getByRole('button', { name: '取消' }).click();
  await expect(panel.getByTestId('recovery-target')).toHaveCount(0);

  await panel.getByRole('button', { name: '选择' }).first().click();
  await panel.screenshot({ path: '../build/ui-recovery-zh.png' });
  await panel.getByRole('button', { name: '确认并重启' }).click();
  await expect.poll(async () => (await recordedCalls(page, 'restart_app')).length).toBe(1);
  const calls = (await recordedCalls(page)).map((call) => call.command).filter((command) => /workspace_recovery|restart/.test(command));
  expect(calls).toEqual(['get_workspace_recovery_status', 'schedule_workspace_recovery', 'get_workspace_recovery_status', 'plugin:process|restart', 'restart_app']);
  expect((await recordedCalls(page, 'schedule_workspace_recovery'))[0].args).toEqual({ source: 'legacy' });
});

test('in English a pending operation is the target and confirming only restarts', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_workspace_recovery_status: { resolve: status({ pending: 'before-migrate', problem: '当前数据库暂时不可读，未切换工作区' }) },
      'plugin:process|restart': { resolve: null },
    },
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.goto('/settings');
  const panel = page.getByTestId('workspace-recovery');
  await expect(panel.getByRole('heading')).toHaveText('Workspace recovery');
  await expect(panel.getByTestId('recovery-candidate')).toHaveText([
    /Current workspace · Integrity check failed, retained/,
    /Previous workspace · Contains user data/,
    /Backup before the 1\.8\.10 migration · Initial data only/,
    /Workspace saved before switching \(0b5e7f4a\) · Unrecognized format, retained/,
  ]);
  await expect(panel.getByTestId('recovery-target')).toHaveText('Switch to Backup before the 1.8.10 migration');
  await expect(panel.getByRole('button', { name: 'Cancel' })).toHaveCount(0);
  await expect(panel.getByRole('alert')).toHaveText('The current database cannot be read for now; the workspace was not switched');
  await panel.screenshot({ path: '../build/ui-recovery-en.png' });
  await panel.getByRole('button', { name: 'Confirm and restart' }).click();
  await expect.poll(async () => (await recordedCalls(page, 'plugin:process|restart')).length).toBe(1);
  expect(await recordedCalls(page, 'schedule_workspace_recovery')).toEqual([]);
});

test('a failed scheduling shows as an alert and leaves the buttons usable', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_workspace_recovery_status: { resolve: status() },
      schedule_workspace_recovery: { reject: '此数据库无法安全开启，原件已保留' },
    },
    settings: settingsDocument({ locale: 'zh' }),
  });
  await page.goto('/settings');
  const panel = page.getByTestId('workspace-recovery');
  await panel.getByRole('button', { name: '选择' }).nth(1).click();
  await panel.getByRole('button', { name: '确认并重启' }).click();
  await expect(panel.getByRole('alert')).toHaveText('此数据库无法安全开启，原件已保留');
  await expect(panel.getByRole('button', { name: '确认并重启' })).toBeEnabled();
  expect(await recordedCalls(page, 'restart_app')).toEqual([]);
});

for (const [name, answer, alert] of [
  ['a failed status call', { reject: 'unknown path' }, 'unknown path'],
  ['an empty status', { resolve: { current: 'userData', candidates: [], pending: null, lastApplied: 'legacy', problem: null } }, null],
] as const) {
  test(`${name} ${alert ? 'shows its alert' : 'shows no panel'}`, async ({ page }) => {
    await installBridgeDouble(page, {
      answers: { get_bootstrap_context: { resolve: desktopBootstrap }, get_workspace_recovery_status: answer },
      settings: settingsDocument({ locale: 'zh' }),
    });
    await page.goto('/settings');
    await expect(page.getByTestId('editor-settings')).toBeVisible();
    await expect.poll(async () => (await recordedCalls(page, 'get_workspace_recovery_status')).length).toBe(1);
    if (alert) await expect(page.getByTestId('workspace-recovery').getByRole('alert')).toHaveText(alert);
    else await expect(page.getByTestId('workspace-recovery')).toHaveCount(0);
  });
}

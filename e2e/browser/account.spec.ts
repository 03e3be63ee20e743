import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { accountSnapshot, ledgerPage, platformFailure, recoveryStatus, registration, type RecoveryCandidate } from './platformReplies';

const bootstrap = { get_bootstrap_context: { resolve: desktopBootstrap } };
const current: RecoveryCandidate = { source: 'current', state: 'verified', deviceHint: '4a1b2c3d', accountHint: '9e8f7a6b', creditsMilli: 12500 };
const legacy: RecoveryCandidate = { source: 'legacy', state: 'verified', deviceHint: '77c0ffee', accountHint: '1234abcd', creditsMilli: 12000 };

test.beforeEach(async ({ page }) => page.setViewportSize({ width: 1280, height: 900 }));

function setAnswers(page: Page, answers: Record<string, Answer>) {
  return page.evaluate((next) => Object.assign(window.__bridgeDouble.answers, next), answers);
}

test('two verified devices: the choice is offered, and the chosen one is in use after reconnecting', async ({ page }) => {
  const choice = '检测到多个已核验的设备，请在设置中选择要使用的设备';
  await installBridgeDouble(page, {
    answers: {
      ...bootstrap,
      platform_account: platformFailure(0, 'device_recovery_choice', choice),
      get_device_recovery_status: { resolve: recoveryStatus(null, [current, legacy]) },
    },
    settings: settingsDocument({ locale: 'zh' }),
  });
  await page.goto('/settings');
  const section = page.getByTestId('account-settings');
  await expect(section.getByTestId('account-message')).toHaveText(choice);
  await expect(section.getByTestId('account-message')).toHaveCSS('color', 'oklch(0.577 0.245 27.325)');
  await expect(section.getByTestId('account-not-connected')).toContainText('尚未连接平台，请检查网络后重试。');
  const block = section.getByTestId('device-recovery');
  await expect(block.getByRole('heading')).toHaveText('设备身份恢复');
  await expect(block).toContainText('请选择要使用的已核验设备。工作区和各账号的积分记录分别保留。');
  await expect(block.getByTestId('device-candidate')).toHaveText([
    /^当前安装的设备 · 4a1b2c3d已核验 · 账号 9e8f7a6b · 12\.50 积分使用此设备$/,
    /^旧版设备 · 77c0ffee已核验 · 账号 1234abcd · 12 积分使用此设备$/,
  ]);
  await section.screenshot({ path: '../build/ui-account-recovery-choice.png' });

  await setAnswers(page, {
    platform_register: { resolve: registration({ deviceId: 'dev-legacy-77c0ffee' }) },
    platform_account: { resolve: accountSnapshot({ deviceId: 'dev-legacy-77c0ffee', creditsMilli: 12000 }) },
    get_device_recovery_status: { resolve: recoveryStatus('legacy', [current, legacy]) },
  });
  await block.getByTestId('device-candidate').nth(1).getByRole('button', { name: '使用此设备' }).click();
  await expect(section.getByTestId('account-message')).toHaveText('已重新连接平台');
  await expect(section.getByTestId('account-balance')).toContainText('12');
  await expect(block.getByTestId('device-candidate').nth(1)).toContainText('正在使用');
  await expect(block.getByTestId('device-candidate').nth(0).getByRole('button', { name: '使用此设备' })).toBeEnabled();
  expect((await recordedCalls(page, 'platform_register')).map((call) => call.args)).toEqual([{ source: 'legacy' }]);
  expect(await recordedCalls(page, 'get_device_recovery_status')).toHaveLength(2);
  await section.screenshot({ path: '../build/ui-account-recovery-chosen.png' });
});

test('in English: the standing notices, the bonus, an active legacy device, and a failed re-verification', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      ...bootstrap,
      platform_account: {
        resolve: accountSnapshot({ deviceStatus: 2, emailBound: false, emailBonusGranted: false, emailBonusMilli: 200000, freeGrantedMilli: 5000 }),
      },
      get_device_recovery_status: { resolve: recoveryStatus('legacy', [{ ...legacy, creditsMilli: null, accountHint: null }]) },
    },
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.goto('/settings');
  const section = page.getByTestId('account-settings');
  await expect(section.getByTestId('device-rate-limited')).toHaveText('This device is rate-limited: daily limits are halved.');
  await expect(section.getByTestId('device-disabled')).toHaveCount(0);
  await expect(section.getByTestId('email-bonus')).toHaveText('Bind an e-mail address to get 200 more credits');
  await expect(section.getByTestId('free-granted')).toHaveText('New users receive 5 free credits');
  await expect(section.getByTestId('device-candidate')).toHaveText(['Previous installation · 77c0ffeeVerifiedIn use']);
  await section.screenshot({ path: '../build/ui-account-en.png' });

  await setAnswers(page, { platform_account: { resolve: accountSnapshot({ deviceStatus: 3, emailBonusGranted: true, emailBonusMilli: 200000 }) } });
  await section.getByRole('button', { name: 'Refresh account' }).click();
  await expect(section.getByTestId('device-disabled')).toHaveText('This device is disabled: the platform AI features are switched off.');
  await expect(section.getByTestId('device-rate-limited')).toHaveCount(0);
  await expect(section.getByTestId('email-bonus')).toHaveCount(0);

  // A failed load leaves no device in use: the account goes, the candidates of that load stay.
  await setAnswers(page, {
    platform_register: platformFailure(0, 'device_recovery_required', '设备凭据暂不可读，请稍后重新核验'),
    get_device_recovery_status: { resolve: recoveryStatus(null, [{ ...current, state: 'credentialUnavailable', accountHint: null, creditsMilli: null }]) },
  });
  await section.getByRole('button', { name: 'Verify devices again' }).click();
  await expect(section.getByTestId('account-message')).toHaveText('设备凭据暂不可读，请稍后重新核验');
  await expect(section.getByTestId('account-overview')).toHaveCount(0);
  await expect(section.getByTestId('device-candidate')).toHaveText(['Current installation · 4a1b2c3dCredential unavailable']);
  await expect(section.getByRole('button', { name: 'Retry' })).toBeEnabled();
  expect((await recordedCalls(page, 'platform_register')).map((call) => call.args)).toEqual([{ source: null }]);
});

test('the ledger asks for twenty records a page and for the next page while records remain', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      ...bootstrap,
      platform_account: { resolve: accountSnapshot() },
      get_device_recovery_status: { resolve: recoveryStatus('current', []) },
    },
    keyed: {
      platform_ledger: {
        arg: 'page',
        answers: { '1': { resolve: ledgerPage(1, 20, 45) }, '2': { resolve: ledgerPage(21, 20, 45) }, '3': { resolve: ledgerPage(41, 5, 45) } },
      },
    },
    settings: settingsDocument({ locale: 'zh' }),
  });
  await page.goto('/settings');
  await expect(page.getByTestId('device-recovery')).toHaveCount(0);
  await page.getByRole('button', { name: '积分明细' }).click();
  const dialog = page.getByTestId('ledger-dialog');
  await expect(dialog.getByTestId('ledger-row')).toHaveCount(20);
  await expect(dialog.getByTestId('ledger-summary')).toHaveText('已消耗 5.25已获得 20已退还 0共 45 条');
  await expect(dialog.getByTestId('ledger-row').first()).toContainText(/消耗record 1.*-0\.25余额 11$/);
  await expect(dialog.getByTestId('ledger-row').nth(1)).toContainText(/获得record 2.*\+1余额 12$/);
  await dialog.getByRole('button', { name: '加载更多' }).click();
  await expect(dialog.getByTestId('ledger-row')).toHaveCount(40);
  await dialog.getByRole('button', { name: '加载更多' }).click();
  await expect(dialog.getByTestId('ledger-row')).toHaveCount(45);
  await expect(dialog.getByTestId('ledger-row').last()).toContainText('record 45');
  await expect(dialog.getByRole('button', { name: '加载更多' })).toHaveCount(0);
  await dialog.screenshot({ path: '../build/ui-account-ledger.png' });
  expect((await recordedCalls(page, 'platform_ledger')).map((call) => call.args)).toEqual(
    [1, 2, 3].map((number) => ({ page: number, pageSize: 20, kind: null, scope: null })),
  );
  await dialog.getByRole('button', { name: '关闭' }).last().click();
  await expect(dialog).toHaveCount(0);
});

test('redeem and e-mail binding send trimmed values, report the outcome and never show a returned code', async ({ page }) => {
  const logged: string[] = [];
  page.on('console', (message) => logged.push(message.text()));
  await installBridgeDouble(page, {
    answers: {
      ...bootstrap,
      platform_account: { resolve: accountSnapshot({ emailBound: false, emailBonusGranted: false, emailBonusMilli: 200000 }) },
      get_device_recovery_status: { resolve: recoveryStatus('current', []) },
      platform_redeem: platformFailure(404, 'redeem_not_found', '兑换码不存在或已使用'),
    },
    settings: settingsDocument({ locale: 'zh' }),
  });
  await page.goto('/settings');
  const section = page.getByTestId('account-settings');
  const redeem = section.getByRole('button', { name: '兑换', exact: true });
  await expect(redeem).toBeDisabled();
  await section.getByLabel('兑换码').fill('   ');
  await expect(redeem).toBeDisabled();
  await section.getByLabel('兑换码').fill('  VQ-2026-A  ');
  await redeem.click();
  await expect(section.getByTestId('account-message')).toHaveText('兑换码不存在或已使用');
  await expect(section.getByLabel('兑换码')).toHaveValue('  VQ-2026-A  ');

  await setAnswers(page, { platform_redeem: { resolve: { balanceMilli: 25000 } } });
  const accountReads = (await recordedCalls(page, 'platform_account')).length;
  await redeem.click();
  await expect(section.getByTestId('account-message')).toHaveText('兑换成功，当前余额 25 积分。');
  await expect(section.getByLabel('兑换码')).toHaveValue('');
  await expect.poll(async () => (await recordedCalls(page, 'platform_account')).length).toBe(accountReads + 1);
  expect((await recordedCalls(page, 'platform_redeem')).map((call) => call.args)).toEqual([{ code: 'VQ-2026-A' }, { code: 'VQ-2026-A' }]);

  await setAnswers(page, { platform_send_verify_code: { resolve: { expiresIn: 300, devCode: '482913' } } });
  await section.getByLabel('绑定邮箱').fill(' li.ming@example.test ');
  await section.getByRole('button', { name: '发送验证码' }).click();
  await expect(section.getByTestId('account-message')).toHaveText('验证码已发送，300 秒内有效。');
  const codeInput = section.getByLabel('验证码');
  await expect(codeInput).toHaveValue('');
  await expect(page.locator('body')).not.toContainText('482913');
  expect(await page.evaluate(() => JSON.stringify(window.localStorage) + JSON.stringify(window.sessionStorage))).not.toContain('482913');
  expect(logged.filter((text) => text.includes('482913'))).toEqual([]);

  await setAnswers(page, {
    platform_bind_account: { resolve: { merged: true, emailBonusMilli: 200000 } },
    platform_account: { resolve: accountSnapshot({ emailBound: true }) },
  });
  const bind = section.getByRole('button', { name: '绑定', exact: true });
  await expect(bind).toBeDisabled();
  await codeInput.fill(' 731204 ');
  await bind.click();
  await expect(section.getByTestId('account-message')).toHaveText('邮箱已绑定。本设备的积分已并入这个邮箱原有的账号。获得 200 积分。');
  await expect(section.getByTestId('email-bound')).toHaveText('邮箱已绑定');
  expect((await recordedCalls(page, 'platform_send_verify_code')).map((call) => call.args)).toEqual([{ kind: 'email', target: 'li.ming@example.test' }]);
  expect((await recordedCalls(page, 'platform_bind_account')).map((call) => call.args)).toEqual([{ kind: 'email', target: 'li.ming@example.test', code: '731204' }]);
  await section.screenshot({ path: '../build/ui-account-bound.png' });
});

test('an unreachable platform is said in the user`s words, with the technical report as a details line', async ({ page }) => {
  const report = '网络请求失败：error sending request for url (http://127.0.0.1:9/v1/device/register)';
  await installBridgeDouble(page, {
    answers: {
      ...bootstrap,
      platform_account: platformFailure(0, 'network_error', report),
      platform_register: platformFailure(0, 'network_error', report),
      get_device_recovery_status: { resolve: recoveryStatus(null, []) },
    },
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.goto('/settings');
  const section = page.getByTestId('account-settings');
  await section.getByRole('button', { name: 'Retry' }).click();
  await expect(section.getByTestId('account-message')).toContainText('Could not reach the platform. Check your network and try again.');
  await expect(section.getByTestId('account-message-details')).toHaveText(report);
  expect(await recordedCalls(page, 'platform_register')).toHaveLength(1);
});

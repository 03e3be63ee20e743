import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { announcementsReply } from './platformReplies';

const seenKey = 'vendrasi.announcements.seen';

function announcement(id: number, overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return { id, priority: 0, showOnce: false, title: `公告 ${id}`, body: `第一行\n第二行 ${id}`, startsAt: '2026-03-01T08:00:00Z', ...overrides };
}

async function openWith(page: Page, current: Record<string, unknown>[], history: Answer = { resolve: announcementsReply([]) }) {
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap }, 'plugin:opener|open_url': { resolve: null } },
    keyed: { platform_announcements: { arg: 'history', answers: { false: { resolve: announcementsReply(current) }, true: history } } },
    settings: settingsDocument({ locale: 'zh' }),
  });
  await page.goto('/dashboard');
}

// The next check's answer, taken effect when the shown announcement is dismissed.
function answerNext(page: Page, items: Record<string, unknown>[]) {
  return page.evaluate((reply) => (window.__bridgeDouble.keyed.platform_announcements.answers.false = { resolve: reply }), announcementsReply(items));
}

test.beforeEach(async ({ page }) => page.setViewportSize({ width: 1280, height: 760 }));

test('only an https link gets a link button; the other button reads as the link says', async ({ page }) => {
  await openWith(page, [announcement(1, { showOnce: true, buttonUrl: ' https://example.test/notes?a=1 ', buttonLabel: '看看新功能' }), announcement(2, { priority: -1 })]);
  const dialog = page.getByTestId('announcement-dialog');
  await expect(dialog.getByRole('heading')).toHaveText('公告 1');
  await expect(dialog.getByTestId('announcement-body')).toHaveText('第一行\n第二行 1');
  await expect(dialog.locator('.dialog-footer').getByRole('button')).toHaveText(['关闭', '看看新功能']);
  await page.screenshot({ path: '../build/ui-announcement-https.png' });

  // A link the system cannot open leaves the announcement up instead of losing it.
  await page.evaluate(() => (window.__bridgeDouble.answers['plugin:opener|open_url'] = { reject: 'no handler for https' }));
  await dialog.getByRole('button', { name: '看看新功能' }).click();
  await expect.poll(async () => (await recordedCalls(page, 'plugin:opener|open_url')).length).toBe(1);
  await expect(dialog.getByRole('heading')).toHaveText('公告 1');

  await page.evaluate(() => (window.__bridgeDouble.answers['plugin:opener|open_url'] = { resolve: null }));
  await answerNext(page, [announcement(3, { buttonUrl: 'http://example.test/notes', buttonLabel: '看看新功能' })]);
  await dialog.getByRole('button', { name: '看看新功能' }).click();
  await expect(dialog.getByRole('heading')).toHaveText('公告 3');
  expect((await recordedCalls(page, 'plugin:opener|open_url')).map((call) => call.args)).toEqual(Array(2).fill({ url: 'https://example.test/notes?a=1', with: null }));
  await expect(dialog.locator('.dialog-footer').getByRole('button')).toHaveText(['关闭']);
  await page.screenshot({ path: '../build/ui-announcement-http.png' });

  for (const [next, label] of [
    [announcement(4, { buttonUrl: 'not a url', buttonLabel: '好的' }), '关闭'],
    [announcement(5, { buttonLabel: '好的' }), '好的'],
    [announcement(6), '我知道了'],
  ] as const) {
    await answerNext(page, [next]);
    await dialog.locator('.dialog-footer').getByRole('button').last().click();
    await expect(dialog.getByRole('heading')).toHaveText(String(next.title));
    await expect(dialog.locator('.dialog-footer').getByRole('button')).toHaveText([label]);
  }
  await answerNext(page, []);
  await dialog.getByRole('button', { name: '我知道了' }).click();
  await expect(dialog).toHaveCount(0);
  expect(await recordedCalls(page, 'plugin:opener|open_url')).toHaveLength(2);
  expect(await page.evaluate((key) => localStorage.getItem(key), seenKey)).toBe('[1]');
});

test('a dismissed show-once item stays away after a reload; the seen list keeps the last 200 ids', async ({ page }) => {
  await openWith(page, [announcement(500, { showOnce: true, priority: 9 }), announcement(400, { priority: 1 })]);
  const dialog = page.getByTestId('announcement-dialog');
  await expect(dialog.getByRole('heading')).toHaveText('公告 500');
  await page.evaluate((key) => localStorage.setItem(key, JSON.stringify(Array.from({ length: 200 }, (_, index) => index + 1))), seenKey);
  await dialog.getByRole('button', { name: '关闭' }).click();
  await expect(dialog.getByRole('heading')).toHaveText('公告 400');
  const seen = JSON.parse((await page.evaluate((key) => localStorage.getItem(key), seenKey)) ?? '[]') as number[];
  expect(seen).toHaveLength(200);
  expect([seen[0], seen.at(-1)]).toEqual([2, 500]);

  await page.reload();
  await expect(dialog.getByRole('heading')).toHaveText('公告 400');
  // The backdrop dismisses too; an item that is not show-once leaves the list as it was.
  await page.mouse.click(5, 5);
  await expect(dialog).toHaveCount(0);
  expect(JSON.parse((await page.evaluate((key) => localStorage.getItem(key), seenKey)) ?? '[]')).toEqual(seen);
});

test.describe('in a zone east of UTC', () => {
  test.use({ timezoneId: 'Asia/Shanghai' });

test('the history opens from the about dialog, one row unfolded at a time; the endpoint event checks again', async ({ page }) => {
  const history = announcementsReply([
    announcement(11, { title: '春季更新', startsAt: '2026-03-01T23:30:00', body: '模板更多了。' }),
    announcement(12, { title: '维护通知', startsAt: 'soon, maybe next week', body: '周末维护。' }),
  ]);
  await openWith(page, [], { resolve: history });
  await expect.poll(async () => (await recordedCalls(page, 'platform_announcements')).length).toBe(1);
  await page.getByTestId('about-button').click();
  await page.getByRole('button', { name: '查看公告' }).click();
  await expect(page.getByTestId('about-dialog')).toHaveCount(0);
  const dialog = page.getByTestId('announcement-dialog');
  await expect(dialog.getByRole('heading')).toHaveText('公告');
  await expect(dialog.getByTestId('announcement-history-row')).toHaveText(['春季更新2026-03-02', '维护通知soon, mayb']);
  await dialog.getByRole('button', { name: /春季更新/ }).click();
  await expect(dialog).toContainText('模板更多了。');
  await dialog.getByRole('button', { name: /维护通知/ }).click();
  await expect(dialog).toContainText('周末维护。');
  await expect(dialog).not.toContainText('模板更多了。');
  await page.screenshot({ path: '../build/ui-announcement-history.png' });
  await dialog.getByRole('button', { name: '关闭' }).click();
  await expect(dialog).toHaveCount(0);
  expect((await recordedCalls(page, 'platform_announcements')).map((call) => call.args)).toEqual([
    { channel: null, version: null, history: false },
    { channel: null, version: null, history: true },
  ]);

  // A failed history opens empty.
  await page.evaluate(() => (window.__bridgeDouble.keyed.platform_announcements.answers.true = { reject: '{"status":0,"code":"workspace_error","message":"no home"}' }));
  await page.getByTestId('about-button').click();
  await page.getByRole('button', { name: '查看公告' }).click();
  await expect(dialog).toContainText('暂无公告。');
  await expect(dialog.getByTestId('announcement-history-row')).toHaveCount(0);
  await dialog.getByRole('button', { name: '关闭' }).click();

  await answerNext(page, [announcement(13, { title: '新地址的公告' })]);
  await page.evaluate(() => window.__bridgeDouble.emit('desktop://platform-endpoint-changed', { version: 3 }));
  await expect(dialog.getByRole('heading')).toHaveText('新地址的公告');
});
});

import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';

const stored = {
  version: 0,
  basics: { fullName: '李雷', email: 'lilei@example.com', nickname: '雷子', customLinks: 'broken' },
  modules: [
    { id: 'm1', kind: 'work_experience', title: '工作经历', text: '', items: [{ id: 'i1', company: '蓝鲸科技', current: true, endDate: null }, { id: 'i2', company: '青松' }, { id: 'i3', company: '白杨' }] },
    { id: 'm2', kind: 'hobbies', title: '爱好', text: '登山', items: [{ id: 'h1', name: 'keep me' }] },
  ],
  updatedAtEpochMs: 7,
};

async function openProfile(page: Page, answers: Record<string, Answer> = {}) {
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap }, get_career_profile: { resolve: stored }, save_career_profile: { resolve: null }, ...answers },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1440, height: 1100 });
  await page.goto('/profile');
  await expect(page.getByTestId('profile-page').getByRole('heading', { name: '基本信息 · 原样写入' })).toBeVisible();
}

const lastSaved = async (page: Page) => (await recordedCalls(page, 'save_career_profile')).at(-1)?.args.profile as { version: number; basics: Record<string, unknown>; modules: { items: Record<string, unknown>[] }[] } | undefined;

test('edits save the whole profile once after a pause, keeping what the form does not show', async ({ page }) => {
  await openProfile(page);
  await page.screenshot({ path: '../build/ui-profile.png', fullPage: true });
  await expect(page.getByTestId('custom-link')).toHaveCount(0);
  await page.getByPlaceholder('微信').fill('lilei_wx');
  await page.getByTestId('profile-entry').nth(1).getByRole('button', { name: '删除条目' }).click();
  await expect(page.getByTestId('profile-entry').nth(1)).toContainText('#2');
  await expect(page.getByTestId('profile-entry').nth(1).getByPlaceholder('公司')).toHaveValue('白杨');
  await expect.poll(async () => (await recordedCalls(page, 'save_career_profile')).length).toBe(1);
  const saved = (await lastSaved(page))!;
  expect(saved.version).toBe(1);
  expect(saved.basics).toMatchObject({ wechat: 'lilei_wx', nickname: '雷子', customLinks: [] });
  expect(saved.modules[0]!.items.map((item) => item.id)).toEqual(['i1', 'i3']);
  expect(saved.modules[0]!.items[0]).toEqual({ id: 'i1', company: '蓝鲸科技', current: true, endDate: null });
  expect(saved.modules[1]).toEqual(stored.modules[1]);
  await expect(page.getByTestId('profile-save-status')).toHaveText('已保存');
});

test('a 1000×500 photo is stored as a 320×160 JPEG', async ({ page }) => {
  await openProfile(page);
  const png = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 1000;
    canvas.height = 500;
    canvas.getContext('2d')!.fillRect(0, 0, 1000, 500);
    return canvas.toDataURL('image/png').split(',')[1]!;
  });
  await page.getByTestId('profile-photo-input').setInputFiles({ name: 'me.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
  await expect(page.getByTestId('profile-photo')).toBeVisible();
  await expect.poll(async () => String((await lastSaved(page))?.basics.avatar ?? '')).toMatch(/^data:image\/jpeg;base64,/);
  const size = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    return [image.naturalWidth, image.naturalHeight];
  }, String((await lastSaved(page))!.basics.avatar));
  expect(size).toEqual([320, 160]);
});

test('leaving the page right after typing still saves; a failed load offers to read again', async ({ page }) => {
  await openProfile(page);
  await page.getByPlaceholder('期望薪资').fill('30k');
  await page.getByTestId('side-rail').getByRole('link', { name: '首页' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  expect((await lastSaved(page))?.basics).toMatchObject({ expectedSalary: '30k' });

  await page.evaluate(() => (window.__bridgeDouble.answers.get_career_profile = { reject: 'failed to read career profile: no such table' }));
  await page.getByTestId('side-rail').getByRole('link', { name: '个人信息' }).click();
  await expect(page.getByTestId('profile-load-failed')).toContainText('读取个人资料库失败。');
  await expect(page.getByRole('button', { name: '保存', exact: true })).toBeDisabled();
});

test('a failed save is shown on the page', async ({ page }) => {
  await openProfile(page, { save_career_profile: { reject: 'failed to save career profile: database is locked' } });
  await page.getByRole('button', { name: '保存', exact: true }).click();
  await expect(page.getByTestId('profile-save-failed')).toContainText('database is locked');
  await expect(page.getByTestId('profile-save-status')).toHaveText('保存失败');
});

test('a list field keeps what is typed and saves one entry a line', async ({ page }) => {
  const withSkills = { ...stored, modules: [{ id: 'm3', kind: 'skills', title: '技能', text: '', items: [{ id: 'k1', name: '前端', skills: [] }] }] };
  await openProfile(page, { get_career_profile: { resolve: withSkills } });
  const skills = page.getByRole('textbox', { name: '技能标签' });
  await skills.pressSequentially('React ', { delay: 20 });
  await expect(skills).toHaveValue('React ');
  await skills.pressSequentially('Native', { delay: 20 });
  await skills.press('Enter');
  await expect(skills).toHaveValue('React Native\n');
  await skills.pressSequentially('Go', { delay: 20 });
  await expect(skills).toHaveValue('React Native\nGo');
  await expect.poll(async () => (await lastSaved(page))?.modules[0]?.items[0]?.skills).toEqual(['React Native', 'Go']);
});

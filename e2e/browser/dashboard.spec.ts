import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { documentRecord, documentSummary } from './resumeFixtures';

const now = Date.now();
const nine = Array.from({ length: 9 }, (_, index) =>
  documentSummary(`doc-${index + 1}`, `简历 ${index + 1}`, now - (index + 1) * 3_600_000, {
    template: ['modern', 'two-column'][index] ?? 'classic',
    ...(index === 0 ? { targetCompany: '蓝鲸科技', targetJobTitle: '后端工程师' } : {}),
  }),
);
const records = Object.fromEntries(
  nine.map((summary, index) => [
    summary.id,
    { resolve: documentRecord(summary, [{ id: `${summary.id}-info`, sectionType: 'personal_info', title: '个人信息', content: { fullName: index === 0 ? ' 李雷 ' : '' } }]) } as Answer,
  ]),
);

async function openDashboard(page: Page, answers: Record<string, Answer> = {}) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: nine },
      platform_account: { resolve: { deviceStatus: 1, emailBound: false, emailBonusGranted: false, emailBonusMilli: 200000 } },
      get_career_profile: { resolve: { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } },
      ...answers,
    },
    keyed: { get_document: { arg: 'documentId', answers: records } },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1200 });
  await page.goto('/dashboard');
}

test('nine resumes: greeting, notices, eight cards with placeholder tiles, and the view-all toggle', async ({ page }) => {
  await openDashboard(page);
  await expect(page.getByTestId('dashboard-heading')).toHaveText('欢迎回来，李雷');
  await expect(page.getByTestId('notice-email-bonus')).toContainText('200');
  await expect(page.getByTestId('notice-profile')).toBeVisible();
  await expect(page.getByTestId('notice-ai')).toHaveCount(0);
  await expect(page.getByTestId('latest-title')).toHaveText('简历 1');
  await expect(page.getByTestId('latest-panel')).toContainText('蓝鲸科技 · 后端工程师');
  await expect(page.getByTestId('resume-card')).toHaveCount(8);
  await expect(page.getByTestId('placeholder-tile')).toHaveCount(0);
  await expect(page.getByTestId('resume-card').first()).toContainText(/1 小时前 · \d+ B/);
  // Each card on show draws its resume's page from the full record.
  await expect(page.getByTestId('resume-card').first().locator('[data-lazy-preview=shown]')).toContainText('李雷');
  await expect(page.getByTestId('latest-panel').locator('[data-lazy-preview=shown]')).toHaveCount(1);
  // Under each page lies its template's sketch, drawn before the page is.
  await expect(page.getByTestId('latest-panel').getByTestId('resume-page').locator('[data-thumbnail=modern] + [data-lazy-preview]')).toHaveCount(1);
  await expect(page.getByTestId('resume-card').nth(1).locator('[data-thumbnail=two-column]')).toHaveCount(1);
  await page.screenshot({ path: '../build/ui-dashboard.png', fullPage: true });
  expect((await recordedCalls(page, 'list_documents')).map((call) => call.args)).toEqual([{ origin: 'manual' }]);

  await page.getByRole('button', { name: '查看全部' }).click();
  await expect(page.getByTestId('resume-card')).toHaveCount(9);
  await expect(page.getByTestId('placeholder-tile')).toHaveCount(3);
  await page.getByRole('button', { name: '查看最近' }).click();
  await expect(page.getByTestId('resume-card')).toHaveCount(8);

  await page.getByTestId('resume-card').nth(2).locator('h3 button').press('Enter');
  await expect(page).toHaveURL(/\/editor\/doc-3$/);
});

test('the latest resume has its stacked-pages drawing on wide screens only', async ({ page }) => {
  await openDashboard(page);
  const drawing = page.getByTestId('latest-panel').getByTestId('stacked-pages');
  await expect(drawing).toBeVisible();
  await expect(drawing).toHaveAttribute('aria-hidden', 'true');
  await page.setViewportSize({ width: 1200, height: 1000 });
  await expect(drawing).toBeHidden();
});

test('the dashboard loads only the designs it draws; the editor comes when it is opened', async ({ page }) => {
  const scripts: string[] = [];
  page.on('request', (request) => {
    if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
  });
  await openDashboard(page);
  await expect(page.getByTestId('latest-panel').locator('[data-lazy-preview=shown]')).toContainText('李雷');
  await expect(page.getByTestId('resume-card').nth(1).locator('[data-lazy-preview=shown]')).toBeVisible();
  const loaded = (name: string) => scripts.some((path) => new RegExp(`/assets/${name}-[^/]+\\.js$`).test(path));
  // The cards draw classic, modern and two-column: those three designs and nothing else.
  expect(['classic', 'modern', 'twoColumn'].filter(loaded)).toEqual(['classic', 'modern', 'twoColumn']);
  expect(['sidebar', 'members', 'olderPairs', 'EditorPage', 'TemplateGalleryPage'].filter(loaded)).toEqual([]);
  await page.getByTestId('resume-card').first().click();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  expect(loaded('EditorPage')).toBe(true);
});

test('a failing list shows its failure with a way to read it again', async ({ page }) => {
  await openDashboard(page, { list_documents: { reject: 'failed to query documents: database disk image is malformed' } });
  await expect(page.getByTestId('dashboard-failure')).toHaveText(/读取简历列表失败：查询文档失败：database disk image is malformed/);
  await expect(page.getByTestId('latest-empty')).toBeVisible();
  await page.evaluate((list) => (window.__bridgeDouble.answers.list_documents = { resolve: list }), nine);
  await page.getByRole('button', { name: '重新读取' }).click();
  await expect(page.getByTestId('dashboard-failure')).toHaveCount(0);
  await expect(page.getByTestId('resume-card')).toHaveCount(8);
});

test('deleting asks first; a failure is shown and the resume stays; a true answer removes it', async ({ page }) => {
  await openDashboard(page, { delete_document: { reject: 'failed to delete document doc-2: database is locked' } });
  const second = page.getByTestId('resume-card').nth(1);
  await second.hover();
  await second.getByRole('button', { name: '更多' }).click();
  await page.getByRole('menuitem', { name: '删除' }).click();
  await expect(page.getByRole('alertdialog')).toContainText('确定要删除 "简历 2" 吗？此操作无法撤销。');
  await page.getByRole('button', { name: '取消' }).click();
  expect(await recordedCalls(page, 'delete_document')).toHaveLength(0);

  await second.hover();
  await second.getByRole('button', { name: '更多' }).click();
  await page.getByRole('menuitem', { name: '删除' }).click();
  await page.getByRole('button', { name: '确定' }).click();
  await expect(page.getByTestId('dashboard-failure')).toHaveText(/删除简历失败：failed to delete document doc-2: database is locked/);
  await expect(page.getByTestId('resume-card').nth(1)).toContainText('简历 2');
  await expect(page).toHaveURL(/\/dashboard$/);

  await page.evaluate(() => (window.__bridgeDouble.answers.delete_document = { resolve: true }));
  await second.hover();
  await second.getByRole('button', { name: '更多' }).click();
  await page.getByRole('menuitem', { name: '删除' }).click();
  await page.getByRole('button', { name: '确定' }).click();
  await expect(page.getByText('简历 2', { exact: true })).toHaveCount(0);
  expect((await recordedCalls(page, 'delete_document')).map((call) => call.args)).toEqual([{ documentId: 'doc-2' }, { documentId: 'doc-2' }]);
});

test('renaming trims the new title and calls nothing for the same title', async ({ page }) => {
  await openDashboard(page, { rename_document: { resolve: documentRecord({ ...nine[3]!, title: '新标题', updatedAtEpochMs: now }, []) } });
  const fourth = page.getByTestId('resume-card').nth(3);
  page.once('dialog', (dialog) => dialog.accept('简历 4'));
  await fourth.hover();
  await fourth.getByRole('button', { name: '更多' }).click();
  await page.getByRole('menuitem', { name: '重命名' }).click();
  expect(await recordedCalls(page, 'rename_document')).toHaveLength(0);

  page.once('dialog', (dialog) => dialog.accept('  新标题  '));
  await fourth.hover();
  await fourth.getByRole('button', { name: '更多' }).click();
  await page.getByRole('menuitem', { name: '重命名' }).click();
  await expect(page.getByTestId('latest-title')).toHaveText('新标题');
  expect((await recordedCalls(page, 'rename_document')).map((call) => call.args)).toEqual([{ documentId: 'doc-4', newTitle: '新标题' }]);
});

test('a failing account check shows the AI notice; no documents shows the empty state', async ({ page }) => {
  await openDashboard(page, { list_documents: { resolve: [] }, platform_account: { reject: '{"status":0,"code":"network","message":"offline"}' } });
  await expect(page.getByTestId('notice-ai')).toBeVisible();
  await expect(page.getByTestId('latest-empty')).toBeVisible();
  await expect(page.getByTestId('recent-resumes')).toHaveCount(0);
  await expect(page.getByTestId('dashboard-heading')).toHaveText('欢迎回来');
});

test('the start page loads the code of its dialogs, the task panel, the generators and the editor and job radar texts only on first use', async ({ page }) => {
  const scripts: string[] = [];
  page.on('request', (request) => {
    const name = /\/assets\/([A-Za-z]+)-[^/]*\.js$/.exec(new URL(request.url()).pathname)?.[1];
    if (name) scripts.push(name);
  });
  const onFirstUse = ['AiGenerateDialog', 'CreateResumeDialog', 'ImportResumeDialog', 'UpdateDialog', 'GenerationTaskPanel', 'starterGeneration', 'tailoredGeneration', 'editorTexts', 'jobsRadarTexts'];
  await openDashboard(page);
  await expect(page.getByTestId('latest-title')).toHaveText('简历 1');
  await expect(page.getByTestId('resume-card').first().locator('[data-lazy-preview=shown]')).toContainText('李雷');
  expect(scripts.filter((name) => onFirstUse.includes(name))).toEqual([]);

  await page.getByRole('button', { name: /AI 生成/ }).click();
  await expect(page.getByTestId('ai-generate-dialog')).toBeVisible();
  // The generators wait for the first task the dialog starts.
  expect(scripts.filter((name) => onFirstUse.includes(name))).toEqual(['AiGenerateDialog']);
});

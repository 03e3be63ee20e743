// Resume generation tasks and the batch page against the bridge double: the test plays the host's
// "desktop://ai-stream" events for the request ids the page starts.
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer, type KeyedAnswers } from './bridgeDouble';
import { hostWorkspace, hostWorkTestLimitMs, relayToHost, settledAttribute } from './hostRelay';
import { documentSummary } from './resumeFixtures';
import type { AiStreamEvent } from '../../ui/src/desktop/aiStream';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';

const profile = {
  version: 1,
  basics: { fullName: '林悦', email: 'lin@example.com', phone: '13800000000' },
  modules: [
    { id: 'sum', kind: 'summary', title: '个人简介', text: '三年零售数据分析经验，搭建销售看板。', items: [] },
    { id: 'work', kind: 'work_experience', title: '工作经历', text: '', items: [{ company: '蓝鲸零售', position: '数据分析师', startDate: '2022-03', endDate: '', highlights: ['用 SQL 搭建销售日报，覆盖 120 家门店'] }] },
    { id: 'skills', kind: 'skills', title: '技能', text: '', items: [{ name: '数据', skills: ['SQL', 'Python', 'Tableau'] }] },
    { id: 'award', kind: 'custom', title: '获奖', text: '2023 年度优秀员工', items: [] },
  ],
  updatedAtEpochMs: 1,
};

const posting = (id: string, title: string, company: string, city: string) => ({
  id,
  title,
  url: '',
  company,
  city,
  salary: '',
  source: 'manual',
  sourceLabel: '',
  official: false,
  posting: null,
  parsed: { title, company, city, mustHave: ['熟练使用 SQL 做数据分析'], responsibilities: ['搭建业务数据看板', '输出销售分析报告'], keywords: ['SQL', 'Tableau'] },
  rawText: '',
});

const postings = [posting('job-1', '数据分析师', '蓝鲸科技', '上海'), posting('job-2', '商业分析师', '星河零售', '杭州'), posting('job-3', 'BI 工程师', '青禾数据', '深圳')];

async function open(page: Page, path: string, answers: Record<string, Answer> = {}, keyed: Record<string, KeyedAnswers> = {}, relayed: string[] = []) {
  await installBridgeDouble(page, {
    relayed,
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [] },
      platform_account: { resolve: { deviceStatus: 1, emailBound: true, emailBonusGranted: false, emailBonusMilli: 0 } },
      get_career_profile: { resolve: profile },
      jobs_list_library: { resolve: { items: postings, total: postings.length } },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } },
      start_ai_prompt_stream: { resolve: { requestId: 'ignored', provider: 'vendrasi', model: 'vendrasi', eventName: 'desktop://ai-stream', startedAtEpochMs: 1 } },
      cancel_ai_stream: { resolve: null },
      ...answers,
    },
    keyed,
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(path);
}

// The host's events, stamped with the page's clock so that elapsed times read true.
const streamEvent = (requestId: string, kind: AiStreamEvent['kind'], fields: Partial<AiStreamEvent> = {}) =>
  aiStreamEvent(requestId, kind, { startedAtEpochMs: Date.now() - 3_000, emittedAtEpochMs: Date.now(), ...fields });

const emit = (page: Page, payload: unknown) => page.evaluate((event) => window.__bridgeDouble.emit('desktop://ai-stream', event), payload);

async function streamIds(page: Page, count: number): Promise<string[]> {
  await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBe(count);
  return (await recordedCalls(page, 'start_ai_prompt_stream')).map((call) => (call.args.input as { requestId: string }).requestId);
}

// Tasks that run at once start their streams in whichever order their preparation ends: a stream
// is told apart by the posting its prompt is for.
async function streamIdFor(page: Page, company: string): Promise<string> {
  const inputs = (await recordedCalls(page, 'start_ai_prompt_stream')).map((call) => call.args.input as { requestId: string; prompt: string });
  const matching = inputs.filter((input) => input.prompt.includes(company));
  expect(matching).toHaveLength(1);
  return matching[0].requestId;
}

test('a generation task started from the dialog is cancelled in its model step: cancelled, model skipped, the host told', async ({ page }) => {
  await open(page, '/dashboard');
  await page.getByRole('button', { name: /AI 生成/ }).click();
  const dialog = page.getByTestId('ai-generate-dialog');
  await expect(dialog).toBeVisible();
  await expect(dialog.getByTestId('generate-locks')).toHaveCount(0);
  await dialog.getByTestId('generate-mode-full').click();
  await expect(dialog.getByTestId('generate-locks')).toContainText('获奖');
  await expect(dialog.getByTestId('generate-skill')).toBeVisible();
  await expect(dialog.getByTestId('generate-submit')).toBeDisabled();
  await dialog.getByTestId('generate-job-title').fill('数据分析师');
  await dialog.getByTestId('generate-skills').fill('SQL，Python');
  await expect(dialog.locator('[data-template=modern]')).toHaveAttribute('aria-pressed', 'true');
  await expect(dialog.locator('[data-template=modern] [data-lazy-preview=shown]')).toHaveCount(1);
  await dialog.screenshot({ path: '../build/ui-ai-generate-dialog.png' });
  await dialog.getByTestId('generate-submit').click();
  await expect(dialog).toHaveCount(0);

  const [id] = await streamIds(page, 1);
  expect(id).toMatch(/^generate-resume-[0-9a-f-]{36}$/);
  const panel = page.getByTestId('generation-task-panel');
  await expect(panel.getByTestId('generation-task-summary')).toHaveText('1 个进行中');
  const task = panel.getByTestId('generation-task');
  await expect(task).toHaveAttribute('data-status', 'running');
  await expect(task.getByTestId('generation-task-status')).toHaveText('AI 生成简历内容');

  await emit(page, streamEvent(id, 'started'));
  await emit(page, streamEvent(id, 'delta_thinking', { deltaText: '先挑出与 SQL 相关的经历。' }));
  await emit(page, streamEvent(id, 'delta', { deltaText: '{"summary": "三年零售', accumulatedText: '{"summary": "三年零售' }));
  await emit(page, streamEvent('someone-else', 'delta', { deltaText: 'not ours', accumulatedText: 'not ours' }));
  // The panel is the one every AI view uses; a tool call shows its words, input and result.
  await emit(page, streamEvent(id, 'tool', { toolCall: { toolCallId: 't1', toolName: 'replaceResumeText', state: 'output-available', input: { find: '零售', replace: '零售行业' }, output: { replaced: 1 }, errorText: null } }));
  await task.getByTestId('generation-task-title').click();
  const progress = task.getByTestId('ai-task-progress');
  await expect(progress).toHaveAttribute('data-status', 'running');
  await expect(progress.locator('[data-step-id=model]')).toHaveAttribute('data-status', 'running');
  await expect(progress.getByTestId('ai-task-thinking')).toContainText('先挑出与 SQL 相关的经历。');
  await expect(progress.getByTestId('ai-task-stream-text')).toHaveText('{"summary": "三年零售');
  await expect(progress.getByTestId('ai-task-tool-call')).toContainText('调用 replace Resume Text');
  await expect(progress.getByTestId('ai-task-tool-result')).toHaveText('{\n  "replaced": 1\n}');
  await expect(progress.getByTestId('ai-task-progress-elapsed')).toHaveText(/^0:0\d$/);
  await progress.screenshot({ path: '../build/ui-ai-progress-panel.png' });

  await task.getByRole('button', { name: '取消' }).click();
  await expect(task).toHaveAttribute('data-status', 'cancelled');
  await expect(task.getByTestId('generation-task-status')).toHaveText('已取消生成');
  await expect(progress.locator('[data-step-id=model]')).toHaveAttribute('data-status', 'skipped');
  await expect(progress).toHaveAttribute('data-status', 'cancelled');
  await expect(panel.getByTestId('generation-task-summary')).toHaveText('已取消');
  expect((await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args)).toEqual([{ requestId: id }]);
  // A late answer of the cancelled stream stores nothing.
  await emit(page, streamEvent(id, 'completed', { accumulatedText: '{"summary": "x"}' }));
  await page.waitForTimeout(100);
  expect(await recordedCalls(page, 'import_document')).toEqual([]);
  await panel.screenshot({ path: '../build/ui-ai-task-panel.png' });

  // Collapsed, the list stays shut until a newer task arrives.
  await panel.getByRole('button', { name: '收起' }).click();
  await expect(panel.getByTestId('generation-task')).toHaveCount(0);
  await page.getByRole('button', { name: /AI 生成/ }).click();
  await dialog.getByTestId('generate-job-title').fill('商业分析师');
  await dialog.getByTestId('generate-submit').click();
  await expect(panel.getByTestId('generation-task')).toHaveCount(2);
  await expect(panel.getByTestId('generation-task').first()).toContainText('商业分析师');
  await expect(panel.getByTestId('generation-task-summary')).toHaveText('1 个进行中');

  await task.getByRole('button', { name: '移除' }).click();
  await expect(panel.getByTestId('generation-task')).toHaveCount(1);
});

test('a task whose answer arrives is validated, fitted to one page by the real printer, saved and opened', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const host = hostWorkspace();
  await relayToHost(page, host);
  await open(page, '/dashboard', { import_document: { resolve: { id: 'doc-new', title: '数据分析师 简历', sections: [] } } }, {}, ['generate_pdf_preview']);
  await page.getByRole('button', { name: /AI 生成/ }).click();
  const dialog = page.getByTestId('ai-generate-dialog');
  await dialog.getByTestId('generate-job-title').fill('数据分析师');
  await dialog.getByTestId('generate-submit').click();
  const [id] = await streamIds(page, 1);
  const answer = JSON.stringify({ summary: '三年零售数据分析经验，搭建销售看板。', skills: [{ name: '数据', skills: ['SQL', 'Tableau'] }] });
  await emit(page, streamEvent(id, 'started'));
  await emit(page, streamEvent(id, 'completed', { accumulatedText: answer, finishedAtEpochMs: Date.now() }));

  const task = page.getByTestId('generation-task');
  await settledAttribute(host.work, task, 'data-status', ['done', 'failed', 'cancelled']);
  expect(await task.getByTestId('generation-task-status').textContent()).toBe('简历已生成');
  await expect(task).toHaveAttribute('data-status', 'done');
  await expect(task.getByTestId('generation-task-status')).toHaveText('简历已生成');
  await expect(page.getByTestId('generation-task-summary')).toHaveText('已完成');
  const [stored] = await recordedCalls(page, 'import_document');
  const input = stored.args.input as { title: string; origin?: string; sections: { sectionType: string; content: Record<string, unknown> }[] };
  expect(input.title).toBe('数据分析师 简历');
  expect(input.origin).toBeUndefined();
  expect(input.sections.find((section) => section.sectionType === 'summary')?.content.text).toBe('三年零售数据分析经验，搭建销售看板。');
  await task.getByRole('button', { name: '打开' }).click();
  await expect(page).toHaveURL(/\/editor\/doc-new$/);
});

test('the typed target title and years reach the resume the host stores, over a filled profile', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const host = hostWorkspace();
  await relayToHost(page, host);
  await open(page, '/dashboard', {}, {}, ['generate_pdf_preview', 'import_document']);
  await page.getByRole('button', { name: /AI 生成/ }).click();
  const dialog = page.getByTestId('ai-generate-dialog');
  await dialog.getByTestId('generate-job-title').fill('零售数据分析主管');
  await dialog.getByTestId('generate-years').fill('5');
  await dialog.getByTestId('generate-submit').click();
  const [id] = await streamIds(page, 1);
  await emit(page, streamEvent(id, 'started'));
  await emit(page, streamEvent(id, 'completed', { accumulatedText: JSON.stringify({ summary: '三年零售数据分析经验，搭建销售看板。', skills: [] }), finishedAtEpochMs: Date.now() }));
  const task = page.getByTestId('generation-task');
  await settledAttribute(host.work, task, 'data-status', ['done', 'failed', 'cancelled']);
  await expect(task).toHaveAttribute('data-status', 'done');

  const [summary] = host.invoke('list_documents', {}) as { id: string }[];
  const stored = host.invoke('get_document', { documentId: summary.id }) as { targetJobTitle: string; sections: { sectionType: string; contentJson: string }[] };
  expect(stored.targetJobTitle).toBe('零售数据分析主管');
  const info = JSON.parse(stored.sections.find((section) => section.sectionType === 'personal_info')!.contentJson);
  expect(info).toMatchObject({ fullName: '林悦', jobTitle: '零售数据分析主管', yearsOfExperience: '5' });
});

test('the generation dialog stores its skill pick as the default and offers it again when opened anew', async ({ page }) => {
  const host = hostWorkspace();
  const capability = { id: 'cv', name: '数据岗简历', description: '为数据岗位写简历', matchOn: { scenarios: ['generate-resume'], categories: [], keywords: [] }, prompt: '突出数据分析成果。', outputFormat: 'stream', requiresTools: [] };
  host.invoke('save_skill', {
    skill: { id: 'data-writer', name: '数据岗写手', description: '', version: '1.0.0', author: null, source: 'custom', icon: null, tags: [], capabilities: [capability], references: [], requiredContext: [], variables: [], enabled: true, createdAtEpochMs: 0, updatedAtEpochMs: 0 },
  });
  await relayToHost(page, host);
  await open(page, '/dashboard', {}, {}, ['list_skills', 'get_skill_settings', 'set_default_skill_selection']);
  const dialog = page.getByTestId('ai-generate-dialog');
  const selector = dialog.getByTestId('skill-selector-generate-resume');

  await page.getByRole('button', { name: /AI 生成/ }).click();
  await dialog.getByTestId('generate-mode-full').click();
  await selector.selectOption('data-writer:cv');
  await expect.poll(() => (host.invoke('get_skill_settings', {}) as { defaultSelections: Record<string, string> }).defaultSelections['generate-resume']).toBe('data-writer:cv');
  await dialog.locator('.dialog-close').click();
  await expect(dialog).toHaveCount(0);

  await page.reload();
  await page.getByRole('button', { name: /AI 生成/ }).click();
  await dialog.getByTestId('generate-mode-full').click();
  await expect(selector).toHaveValue('data-writer:cv');
  await dialog.getByTestId('generate-job-title').fill('数据分析师');
  await dialog.getByTestId('generate-submit').click();
  await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBe(1);
  const [started] = await recordedCalls(page, 'start_ai_prompt_stream');
  expect((started.args.input as { systemPrompt?: string }).systemPrompt).toBe('突出数据分析成果。');
});

test('a job whose posting has no description, duties or must-haves cannot be generated for', async ({ page }) => {
  const bare = { ...posting('job-bare', '运营专员', '白杨', '北京'), parsed: { keywords: ['运营'] } };
  await open(
    page,
    '/dashboard',
    { jobs_list_library: { resolve: { items: [bare, postings[0]], total: 2 } } },
    { jobs_get_job: { arg: 'jobId', answers: { 'job-bare': { resolve: bare }, 'job-1': { resolve: postings[0] } } } },
  );
  await page.getByRole('button', { name: /AI 生成/ }).click();
  const dialog = page.getByTestId('ai-generate-dialog');
  await dialog.getByTestId('generate-job').selectOption('job-bare');
  await expect(dialog.getByTestId('generate-no-context')).toContainText('缺少可用的岗位正文或职责要求，无法定向生成。');
  await expect(dialog.getByTestId('generate-submit')).toBeDisabled();
  await dialog.getByTestId('generate-job').selectOption('job-1');
  await expect(dialog.getByTestId('generate-fact-source')).toHaveText('定向依据：已识别的职责与要求');
  await expect(dialog.getByTestId('generate-job-title')).toHaveCount(0);
  await expect(dialog.getByTestId('generate-submit')).toBeEnabled();
  await dialog.getByTestId('generate-submit').click();
  const [id] = await streamIds(page, 1);
  const input = (await recordedCalls(page, 'start_ai_prompt_stream'))[0].args.input as { requestId: string; prompt: string };
  expect(id).toMatch(/^generate-resume-/);
  // The tailored prompt carries the posting's requirements.
  expect(input.prompt).toContain('熟练使用 SQL 做数据分析');
});

test('three batch postings run two at once, the third when one finishes; failures are listed', async ({ page }) => {
  await open(page, '/batch-generate');
  const rows = page.getByTestId('batch-row');
  await expect(rows).toHaveCount(3);
  await page.getByTestId('batch-filter').fill('杭州');
  await expect(rows).toHaveCount(1);
  await page.getByTestId('batch-filter').fill('');
  await page.getByRole('button', { name: '全选' }).click();
  await expect(page.getByTestId('batch-run')).toHaveText('生成 3 份简历');
  await page.getByTestId('batch-run').click();

  const first = await streamIds(page, 2);
  expect(first.every((id) => /^batch-resume-[0-9a-f-]{36}$/.test(id))).toBe(true);
  const [analyst, business] = [await streamIdFor(page, '蓝鲸科技'), await streamIdFor(page, '星河零售')];
  await expect(rows.nth(0)).toHaveAttribute('data-status', 'running');
  await expect(rows.nth(1)).toHaveAttribute('data-status', 'running');
  await expect(rows.nth(2)).toHaveAttribute('data-status', 'pending');
  await emit(page, streamEvent(analyst, 'started'));
  await emit(page, streamEvent(analyst, 'delta_thinking', { deltaText: '对照岗位要求挑选事实。' }));
  await expect(rows.nth(0).getByTestId('ai-task-progress').locator('[data-step-id=model]')).toHaveAttribute('data-status', 'running');
  await page.screenshot({ path: '../build/ui-ai-batch-page.png', fullPage: true });
  // Two at once: the third waits until one of them ends.
  await page.waitForTimeout(150);
  expect(await recordedCalls(page, 'start_ai_prompt_stream')).toHaveLength(2);

  await emit(page, streamEvent(business, 'error', { errorMessage: '积分不足' }));
  await streamIds(page, 3);
  const third = await streamIdFor(page, '青禾数据');
  await expect(rows.nth(1)).toHaveAttribute('data-status', 'failed');
  await expect(rows.nth(2)).toHaveAttribute('data-status', 'running');
  await emit(page, streamEvent(analyst, 'error', { errorMessage: '模型超时' }));
  await emit(page, streamEvent(third, 'error', { errorMessage: '积分不足' }));

  const summary = page.getByTestId('batch-summary');
  await expect(summary).toContainText('本轮完成 0 份，失败 3 份，失败原因见下方。');
  await expect(summary.getByTestId('batch-failure')).toHaveText(['数据分析师：模型超时', '商业分析师：积分不足', 'BI 工程师：积分不足']);
  await expect(rows.nth(0).getByTestId('ai-task-progress').locator('[data-step-id=model]')).toHaveAttribute('data-status', 'failed');
  expect((await recordedCalls(page, 'list_documents')).map((call) => call.args)).toEqual([{ origin: 'batch' }, { origin: 'batch' }]);
  await expect(page.getByTestId('batch-run')).toHaveText('生成 0 份简历');
});

test('an empty profile without AI authoring blocks the batch and points to the profile', async ({ page }) => {
  await open(page, '/batch-generate', {
    get_career_profile: { resolve: { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } },
    list_documents: { reject: 'failed to open database' },
  });
  await expect(page.getByTestId('batch-load-error')).toHaveText('读取已生成的简历失败。请刷新重试。');
  await expect(page.getByTestId('batch-profile-empty')).toBeVisible();
  await page.getByRole('button', { name: '全选' }).click();
  await expect(page.getByTestId('batch-run')).toBeDisabled();
  await page.getByTestId('batch-authored').check();
  await expect(page.getByTestId('batch-profile-empty')).toHaveCount(0);
  await expect(page.getByTestId('batch-run')).toBeEnabled();
  await page.getByTestId('batch-authored').uncheck();
  await page.getByRole('button', { name: '前往个人资料库' }).click();
  await expect(page).toHaveURL(/\/profile$/);
});

test('a batch resume is deleted only after confirmation', async ({ page }) => {
  const made = documentSummary('doc-b1', '数据分析师 简历 · 蓝鲸科技', Date.now(), { origin: 'batch' });
  await open(page, '/batch-generate', { list_documents: { resolve: [made] }, delete_document: { resolve: true } });
  const documents = page.getByTestId('batch-document');
  await expect(documents).toHaveText([/数据分析师 简历 · 蓝鲸科技/]);
  await documents.getByRole('button', { name: '删除' }).click();
  const confirmation = page.getByRole('alertdialog');
  await expect(confirmation).toContainText('确定删除「数据分析师 简历 · 蓝鲸科技」吗？');
  await confirmation.getByRole('button', { name: '取消' }).click();
  expect(await recordedCalls(page, 'delete_document')).toEqual([]);

  await page.evaluate(() => {
    window.__bridgeDouble.answers.list_documents = { resolve: [] };
  });
  await documents.getByRole('button', { name: '删除' }).click();
  await page.getByRole('alertdialog').getByRole('button', { name: '删除' }).click();
  await expect(page.getByTestId('batch-documents')).toContainText('还没有批量生成的简历。');
  expect((await recordedCalls(page, 'delete_document')).map((call) => call.args)).toEqual([{ documentId: 'doc-b1' }]);
});

test('an unreadable library says so instead of looking empty', async ({ page }) => {
  await open(page, '/batch-generate', { jobs_list_library: { reject: 'failed to read the job library: database is locked' } });
  await expect(page.getByTestId('batch-load-error')).toHaveText('读取岗位库失败。请刷新重试。');
});

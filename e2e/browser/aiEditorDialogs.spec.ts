// The editor's AI dialogs in the built interface: the bridge double stands for the host and the
// test plays the model by emitting "desktop://ai-stream" events for each prompt the dialog
// starts. Fitting prints through the real host.
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { hostWorkspace, hostWorkTestLimitMs, relayToHost, untilHostWorkDone, type HostWorkspace } from './hostRelay';
import { documentRecord, documentSummary, type SectionFixture } from './resumeFixtures';
import type { AiStreamEvent } from '../../ui/src/desktop/aiStream';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';

const summary = documentSummary('doc-1', '后端工程师简历', Date.parse('2026-03-01T08:00:00Z'), { targetJobTitle: '后端工程师' });

const sections: SectionFixture[] = [
  { id: 's-info', sectionType: 'personal_info', title: '个人信息', content: { fullName: '李雷', email: 'lilei@example.com', avatar: 'data:image/png;base64,AAAA' } },
  { id: 's-sum', sectionType: 'summary', title: '个人简介', content: { text: '五年后端开发经验，负责支付系统。' } },
  { id: 's-work', sectionType: 'work_experience', title: '工作经历', content: { items: [{ id: 'w1', company: '蓝鲸科技', position: '工程师', startDate: '2021-07', endDate: '2023-05', description: '负责支付系统', highlights: ['吞吐提升 3 倍'] }] } },
];

// The host's workspace when the editor prints through it, else null.
async function openEditor(page: Page, { url = '/editor/doc-1', answers = {}, print = false }: { url?: string; answers?: Record<string, Answer>; print?: boolean } = {}): Promise<HostWorkspace | null> {
  const host = print ? hostWorkspace() : null;
  if (host) await relayToHost(page, host);
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_document: { resolve: documentRecord(summary, sections) },
      save_document: { resolve: null },
      save_ai_analysis_record: { resolve: null },
      start_ai_prompt_stream: { resolve: { requestId: 'ignored' } },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 1 } },
      ...answers,
    },
    relayed: print ? ['generate_pdf_preview'] : [],
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto(url);
  if (url.startsWith('/editor')) await expect(page.getByTestId('editor-page')).toBeVisible();
  // Fitting prints through the host; the preview's own prints would only queue beside them. A
  // dialog opened by the address covers the preview's button, so the preview stays there.
  if (print && !url.includes('tailorJobId')) await page.getByRole('button', { name: '隐藏预览' }).click();
  return host;
}

interface PromptInput {
  requestId: string;
  scenario: string;
  prompt: string;
  systemPrompt?: string;
  documentId?: string;
}

// The nth prompt the interface started (counting from 1), once it is there.
async function promptCall(page: Page, nth: number): Promise<PromptInput> {
  await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBeGreaterThanOrEqual(nth);
  return (await recordedCalls(page, 'start_ai_prompt_stream'))[nth - 1].args.input as PromptInput;
}

// Events carry the page's clock, so the progress panel shows a sensible elapsed time.
function streamEvent(requestId: string, kind: AiStreamEvent['kind'], fields: Partial<AiStreamEvent> = {}) {
  return aiStreamEvent(requestId, kind, { startedAtEpochMs: Date.now(), emittedAtEpochMs: Date.now(), ...fields });
}

async function emit(page: Page, payload: unknown) {
  await page.evaluate((event) => window.__bridgeDouble.emit('desktop://ai-stream', event), payload);
}

async function answerWith(page: Page, requestId: string, text: string) {
  await emit(page, streamEvent(requestId, 'started'));
  await emit(page, streamEvent(requestId, 'delta', { deltaText: text, accumulatedText: text, chunkIndex: 0 }));
  await emit(page, streamEvent(requestId, 'completed', { accumulatedText: text, finishedAtEpochMs: Date.now() }));
}

async function failWith(page: Page, requestId: string, message: string) {
  await emit(page, streamEvent(requestId, 'started'));
  await emit(page, streamEvent(requestId, 'error', { errorMessage: message, finishedAtEpochMs: Date.now() }));
}

async function lastSavedSections(page: Page) {
  const last = (await recordedCalls(page, 'save_document')).at(-1);
  return (last?.args.input as { language: string; sections: { id: string; title: string; content: Record<string, unknown> }[] } | undefined) ?? null;
}

const jobDescription = '招聘后端工程师：负责高并发支付系统，熟悉 Go 与 Kafka。';

// A library posting already parsed, so the tailoring dialog's one stream is the tailoring.
const posting = {
  id: 'job-1',
  title: '后端工程师',
  company: '蓝鲸科技',
  city: '杭州',
  parsed: { title: '后端工程师', company: '蓝鲸科技', city: '杭州', responsibilities: ['负责高并发支付系统'], mustHave: ['Go'], niceToHave: [], keywords: ['支付'], rawText: jobDescription },
  rawText: jobDescription,
};

const tailorAnswers: Record<string, Answer> = {
  jobs_list_library: { resolve: { items: [posting], total: 1 } },
  jobs_get_job: { resolve: posting },
  jobs_find_match: { resolve: null },
  get_career_profile: { resolve: null },
  jobs_run_json_stream: { resolve: { requestId: 'ignored' } },
};

test('a translation with one failing section keeps that section as it was', async ({ page }) => {
  await openEditor(page);
  await page.getByTestId('editor-ai-translate').click();
  const dialog = page.getByTestId('translate-dialog');
  await expect(dialog.getByTestId('translate-target')).toHaveValue('en');
  await dialog.getByTestId('translate-target').selectOption('zh');
  await expect(dialog.getByTestId('translate-start')).toBeDisabled();
  await expect(dialog.getByTestId('translate-same')).toBeVisible();
  await dialog.getByTestId('translate-target').selectOption('en');
  await dialog.getByTestId('translate-start').click();

  const info = await promptCall(page, 1);
  expect(info.scenario).toBe('translate');
  expect(info.prompt).not.toContain('base64');
  await answerWith(page, info.requestId, JSON.stringify({ sectionId: 's-info', title: 'Personal Info', content: { fullName: 'Li Lei', email: 'lilei@example.com' } }));
  const summaryCall = await promptCall(page, 2);
  await failWith(page, summaryCall.requestId, '模型暂时不可用');
  const work = await promptCall(page, 3);
  await answerWith(page, work.requestId, '```json\n' + JSON.stringify({ sectionId: 's-work', title: 'Work Experience', content: { items: [{ id: 'w1', company: 'Bluewhale Tech', position: 'Engineer', startDate: '2021-07', endDate: '2023-05', description: 'Owned the payment system', highlights: ['Tripled throughput'] }] } }) + '\n```');

  await expect(dialog.getByTestId('translate-message')).toHaveText('1 个 section 未成功翻译，应用时会保留原文。');
  await expect(dialog.getByTestId('translate-preview-section')).toHaveCount(2);
  await expect(dialog.locator('[data-step-id="translate-section-s-sum"]')).toHaveAttribute('data-status', 'failed');
  await dialog.screenshot({ path: '../build/ui-ai-editor-translate.png' });

  await dialog.getByTestId('translate-apply').click();
  await expect(dialog).toBeHidden();
  const saved = await lastSavedSections(page);
  expect(saved?.language).toBe('en');
  const byId = Object.fromEntries((saved?.sections ?? []).map((section) => [section.id, section]));
  expect(byId['s-info']).toMatchObject({ title: 'Personal Info', content: { fullName: 'Li Lei', avatar: 'data:image/png;base64,AAAA' } });
  expect(byId['s-sum']).toMatchObject({ title: '个人简介', content: { text: '五年后端开发经验，负责支付系统。' } });
  expect(byId['s-work'].title).toBe('Work Experience');
});

test('leaving the editor while a dialog streams stops the stream on the host', async ({ page }) => {
  await openEditor(page, { url: '/dashboard', answers: { list_documents: { resolve: [summary] }, cancel_ai_stream: { resolve: null } } });
  await page.getByTestId('resume-card').first().click();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  await page.getByTestId('editor-ai-grammar-check').click();
  await page.getByTestId('grammar-check-dialog').getByTestId('grammar-start').click();
  const input = await promptCall(page, 1);
  await emit(page, streamEvent(input.requestId, 'started'));
  // The browser's back step: the dialog covers every control that would leave.
  await page.goBack();
  await expect(page.getByTestId('editor-page')).toHaveCount(0);
  await expect.poll(async () => (await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args.requestId)).toEqual([input.requestId]);
});

test('leaving the editor while the tailoring streams stops its stream on the host', async ({ page }) => {
  await openEditor(page, { url: '/dashboard', answers: { list_documents: { resolve: [summary] }, cancel_ai_stream: { resolve: null }, ...tailorAnswers } });
  await page.getByTestId('resume-card').first().click();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  await page.getByTestId('editor-ai-tailor').click();
  const dialog = page.getByTestId('tailor-dialog');
  await dialog.getByTestId('tailor-job').selectOption('job-1');
  await dialog.getByTestId('tailor-start').click();
  await expect.poll(async () => (await recordedCalls(page, 'jobs_run_json_stream')).length).toBe(1);
  const run = (await recordedCalls(page, 'jobs_run_json_stream'))[0].args.input as { requestId: string };
  await emit(page, streamEvent(run.requestId, 'started'));
  await page.goBack();
  await expect(page.getByTestId('editor-page')).toHaveCount(0);
  await expect.poll(async () => (await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args.requestId)).toEqual([run.requestId]);
});

test('the grammar check applies an issue into its section', async ({ page }) => {
  await openEditor(page);
  await page.getByTestId('editor-ai-grammar-check').click();
  const dialog = page.getByTestId('grammar-check-dialog');
  await dialog.screenshot({ path: '../build/ui-ai-editor-grammar-form.png' });
  await dialog.getByTestId('grammar-start').click();
  const input = await promptCall(page, 1);
  expect(input.requestId).toMatch(/^grammar-check-doc-1-\d+$/);
  const issues = [
    { sectionId: 's-work', sectionTitle: '工作经历', type: 'weak-verb', original: '负责支付系统', suggestion: '主导支付系统建设' },
    { sectionId: 's-sum', sectionTitle: '个人简介', type: 'style', original: '五年', suggestion: '5 年' },
  ];
  await answerWith(page, input.requestId, `发现一处可改进的表达。\n<<<GRAMMAR_JSON_START>>>\n${JSON.stringify(issues)}\n<<<GRAMMAR_JSON_END>>>`);
  await expect(dialog.getByTestId('grammar-issue')).toHaveCount(1);
  await dialog.screenshot({ path: '../build/ui-ai-editor-grammar-result.png' });
  await dialog.getByTestId('grammar-issue').getByRole('button', { name: '应用', exact: true }).click();
  await expect(dialog.getByTestId('grammar-issue')).toHaveAttribute('data-state', 'applied');
  await expect.poll(async () => (await lastSavedSections(page))?.sections.find((section) => section.id === 's-work')?.content).toMatchObject({ items: [{ description: '主导支付系统建设' }] });
});

test('the cover letter reads its title and body from the answer', async ({ page }) => {
  await openEditor(page);
  await page.getByTestId('editor-ai-cover-letter').click();
  const dialog = page.getByTestId('cover-letter-dialog');
  await expect(dialog.getByTestId('cover-generate')).toBeDisabled();
  await dialog.getByTestId('cover-company').fill('蓝鲸科技');
  await dialog.getByTestId('cover-job-title').fill('后端工程师');
  await dialog.getByTestId('cover-description').fill(jobDescription);
  await dialog.screenshot({ path: '../build/ui-ai-editor-cover-form.png' });
  await dialog.getByTestId('cover-generate').click();
  const input = await promptCall(page, 1);
  expect(input.scenario).toBe('cover-letter');
  expect(input.systemPrompt).toContain('Write a tailored cover letter in Simplified Chinese.');
  await answerWith(page, input.requestId, 'TITLE: Hello\n---CONTENT---\n尊敬的招聘团队：\n我希望应聘后端工程师。');
  await expect(dialog.getByTestId('cover-letter-title')).toHaveValue('Hello');
  await expect(dialog.getByTestId('cover-letter-body')).toHaveValue('尊敬的招聘团队：\n我希望应聘后端工程师。');
  await dialog.screenshot({ path: '../build/ui-ai-editor-cover-result.png' });
});

// One print at a time: each is a browser run of the host, and two at once starve each other.
test.describe('with the host printing', () => {
  test.describe.configure({ mode: 'default' });

  // The fitting prints on the host, a few seconds a print and a few prints in turn: the waits
  // follow that work however loaded the machine is, not a budget of seconds.
  test.beforeEach(() => test.setTimeout(hostWorkTestLimitMs));

  test('a JD suggestion is applied through the one-page fitting and saved', async ({ page }) => {
    const host = (await openEditor(page, { print: true }))!;
    await page.getByTestId('editor-ai-jd-analysis').click();
    const dialog = page.getByTestId('jd-analysis-dialog');
    await dialog.getByTestId('jd-description').fill(jobDescription);
    await dialog.screenshot({ path: '../build/ui-ai-editor-jd-form.png' });
    await dialog.getByTestId('jd-start').click();

    const input = await promptCall(page, 1);
    expect(input.requestId).toMatch(/^jd-analysis-doc-1-\d+$/);
    expect(input.scenario).toBe('jd-analysis');
    expect(input.documentId).toBeUndefined();
    expect(input.prompt.endsWith(`Job description:\n${jobDescription}`)).toBe(true);
    const result = {
      overallScore: 82,
      atsScore: 35,
      summary: '匹配度较高。',
      keywordMatches: ['支付'],
      missingKeywords: ['Kafka'],
      suggestions: [{ sectionId: 's-sum', section: '个人简介', current: '负责支付系统', suggested: '负责高并发支付系统的设计与交付' }],
    };
    await answerWith(page, input.requestId, `整体匹配良好。\n<<<JD_ANALYSIS_JSON_START>>>\n${JSON.stringify(result)}\n<<<JD_ANALYSIS_JSON_END>>>`);

    await expect(dialog.getByTestId('jd-result')).toBeVisible();
    await expect(dialog.getByTestId('jd-score').first()).toContainText('82');
    await expect.poll(async () => (await recordedCalls(page, 'save_ai_analysis_record')).length).toBe(1);
    const record = (await recordedCalls(page, 'save_ai_analysis_record'))[0].args.input as Record<string, unknown>;
    expect(record).toMatchObject({ documentId: 'doc-1', analysisType: 'jd', score: 35, issueCount: 2 });
    await dialog.screenshot({ path: '../build/ui-ai-editor-jd-result.png' });

    const suggestion = dialog.getByTestId('jd-suggestion');
    await suggestion.getByRole('button', { name: '应用', exact: true }).click();
    // The fitting ends with the suggestion applied or failed, or with the dialog's error.
    const applyError = dialog.getByTestId('jd-apply-error');
    const ended = async () => ['applied', 'failed'].includes((await suggestion.getAttribute('data-state')) ?? '') || (await applyError.isVisible());
    await untilHostWorkDone(host.work, ended, 'applying the suggestion');
    await expect(applyError).toHaveCount(0);
    await expect(suggestion).toHaveAttribute('data-state', 'applied');
    await expect.poll(async () => (await lastSavedSections(page))?.sections.find((section) => section.id === 's-sum')?.content.text).toBe('五年后端开发经验，负责高并发支付系统的设计与交付。');
    const saved = await lastSavedSections(page);
    expect(saved?.sections.find((section) => section.id === 's-work')?.content).toMatchObject({ items: [{ description: '负责支付系统' }] });
    // The committed change is one step of the editor's history; the toolbar sits behind the
    // open dialog, out of the page's accessible tree while it is open.
    await expect(page.getByRole('button', { name: '撤销', includeHidden: true })).toBeEnabled();
  });

  test('a JD suggestion on a resume longer than a page shows what the fitting removes; keeping and accepting both commit one undo step', async ({ page }) => {
    test.setTimeout(hostWorkTestLimitMs);
    const companies = ['蓝鲸科技', '青松网络', '白杨数据', '红杉云', '金桥支付', '银河软件', '星海智能', '长风物流', '远山电商'];
    const work = companies.map((company, index) => ({
      id: `w${index + 1}`,
      company,
      position: '后端工程师',
      startDate: `${2010 + index}-01`,
      endDate: `${2011 + index}-01`,
      description: `在${company}负责核心交易链路的后端开发与维护工作。`,
      highlights: [1, 2, 3, 4, 5].map((line) => `${company}第${line}项成果：主导服务重构，把接口延迟降低了百分之三十，并推动团队建立完整的监控告警体系。`),
    }));
    const longSections: SectionFixture[] = [sections[0], sections[1], { id: 's-work', sectionType: 'work_experience', title: '工作经历', content: { items: work } }];
    await openEditor(page, { print: true, answers: { get_document: { resolve: documentRecord(summary, longSections) } } });
    await page.getByTestId('editor-ai-jd-analysis').click();
    const dialog = page.getByTestId('jd-analysis-dialog');
    await dialog.getByTestId('jd-description').fill(jobDescription);
    await dialog.getByTestId('jd-start').click();
    const input = await promptCall(page, 1);
    const result = {
      overallScore: 70,
      atsScore: 60,
      keywordMatches: ['支付'],
      missingKeywords: [],
      suggestions: [
        { sectionId: 's-sum', section: '个人简介', current: '五年后端开发经验', suggested: '五年高并发后端开发经验' },
        { sectionId: 's-sum', section: '个人简介', current: '负责支付系统', suggested: '负责支付系统的设计与交付' },
      ],
    };
    await answerWith(page, input.requestId, `<<<JD_ANALYSIS_JSON_START>>>\n${JSON.stringify(result)}\n<<<JD_ANALYSIS_JSON_END>>>`);
    const [first, second] = [dialog.getByTestId('jd-suggestion').nth(0), dialog.getByTestId('jd-suggestion').nth(1)];
    const savedWork = async () => (await lastSavedSections(page))?.sections.find((section) => section.id === 's-work')?.content.items as { highlights: string[] }[] | undefined;
    const savedSummary = async () => (await lastSavedSections(page))?.sections.find((section) => section.id === 's-sum')?.content.text;

    // Kept as it is: the suggestion lands, every entry and line the user wrote stays.
    await first.getByRole('button', { name: '应用', exact: true }).click();
    const losses = dialog.getByTestId('fitting-losses');
    await expect(losses).toBeVisible({ timeout: hostWorkTestLimitMs });
    await expect(losses).toContainText('为排进一页，简历中的以下内容将被删除或缩短：');
    await expect(losses.getByTestId('fitting-loss').first()).toContainText('工作经历');
    expect(await losses.getByTestId('fitting-loss').count()).toBeGreaterThan(0);
    await dialog.screenshot({ path: '../build/ui-ai-editor-jd-fitting-losses.png' });
    await expect(first).toHaveAttribute('data-state', 'open');
    await losses.getByTestId('fitting-keep').click();
    await expect(first).toHaveAttribute('data-state', 'applied');
    await expect.poll(savedSummary).toBe('五年高并发后端开发经验，负责支付系统。');
    expect((await savedWork())?.map((item) => item.highlights.length)).toEqual(Array(9).fill(5));

    // Accepted: the fitted resume is committed, and one undo brings back the resume before it.
    await second.getByRole('button', { name: '应用', exact: true }).click();
    await expect(losses).toBeVisible({ timeout: hostWorkTestLimitMs });
    await losses.getByTestId('fitting-accept').click();
    await expect(second).toHaveAttribute('data-state', 'applied');
    await expect.poll(savedSummary).toBe('五年高并发后端开发经验，负责支付系统的设计与交付。');
    const fitted = (await savedWork()) ?? [];
    expect(fitted.length < 9 || fitted.some((item) => item.highlights.length < 5)).toBe(true);
    await dialog.locator('.dialog-close').click();
    await expect(dialog).toHaveCount(0);
    await page.getByRole('button', { name: '撤销' }).click();
    await expect.poll(savedSummary).toBe('五年高并发后端开发经验，负责支付系统。');
    expect((await savedWork())?.map((item) => item.highlights.length)).toEqual(Array(9).fill(5));
  });

  test('the tailoring dialog opens for the job in the address, runs the jobs engine and commits its proposal', async ({ page }) => {
    const host = (await openEditor(page, {
      url: '/editor/doc-1?tailorJobId=job-1',
      print: true,
      answers: {
        ...tailorAnswers,
        jobs_save_tailored: { resolve: null },
      },
    }))!;
    const dialog = page.getByTestId('tailor-dialog');
    await expect(dialog.getByTestId('tailor-job')).toHaveValue('job-1');
    await dialog.getByTestId('tailor-paste').fill('招聘后端工程师');
    await expect(dialog.getByText('粘贴的岗位正文至少需要 40 个字符。')).toBeVisible();
    await dialog.getByTestId('tailor-paste').fill('');
    await dialog.screenshot({ path: '../build/ui-ai-editor-tailor-form.png' });
    await dialog.getByTestId('tailor-start').click();
    await expect(dialog.locator('[data-step-id="parsing"]')).toHaveAttribute('data-status', 'skipped');

    await expect.poll(async () => (await recordedCalls(page, 'jobs_run_json_stream')).length).toBe(1);
    const run = (await recordedCalls(page, 'jobs_run_json_stream'))[0].args.input as { requestId: string; scope: string };
    expect(run.scope).toBe('jobs.tailor');
    expect(run.requestId).toMatch(/^editor-tailor-doc-1-\d+-/);
    const point = { text: '负责支付系统', requirement: '负责高并发支付系统', evidenceId: 'w1', quote: '负责支付系统' };
    await answerWith(page, run.requestId, JSON.stringify({ summaryPoints: [], sections: [{ type: 'work_experience', title: '工作经历', items: [{ id: 'w1', points: [point] }] }], learningPlan: ['Go'] }));

    await expect(dialog.getByTestId('tailor-change')).toHaveCount(1);
    await expect(dialog.getByTestId('tailor-change')).toContainText('负责高并发支付系统');
    await dialog.screenshot({ path: '../build/ui-ai-editor-tailor-result.png' });
    await dialog.getByRole('button', { name: '应用', exact: true }).click();
    const confirm = dialog.getByRole('button', { name: '确认应用调整后的结果' });
    const applied = dialog.getByText('已应用', { exact: true });
    await untilHostWorkDone(host.work, () => applied.or(confirm).isVisible(), 'fitting the proposal');
    if (await confirm.isVisible()) await confirm.click();
    await untilHostWorkDone(host.work, () => applied.isVisible(), 'committing the proposal');
    await expect.poll(async () => (await lastSavedSections(page))?.sections.find((section) => section.id === 's-work')?.content).toMatchObject({ items: [{ highlights: ['负责支付系统', '吞吐提升 3 倍'] }] });
  });
});

// The jobs page against the bridge double, and paths whose library, document and match commands
// run in the real host (build/qv-invoke). On the main path the posting's parse and the match also
// run there, through the platform relay to the platform double and its scripted model answers;
// elsewhere the test plays the model's stream events.
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { hostWorkspace, relayToHost, type HostWorkspace } from './hostRelay';
import { hostStream } from './importStreams';
import { connectToPlatformDouble, modelReply } from './platformSession';
import type { AiStreamEvent } from '../../ui/src/desktop/aiStream';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';
import { duties, posting } from './jobFixtures';

const library = (items: unknown[], total = items.length): Answer => ({ resolve: { items, total } });

async function open(page: Page, path: string, answers: Record<string, Answer> = {}, relayed: string[] = []) {
  await installBridgeDouble(page, {
    relayed,
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [] },
      platform_account: { resolve: { deviceStatus: 1, emailBound: true, emailBonusGranted: false, emailBonusMilli: 0 } },
      get_career_profile: { resolve: null },
      jobs_list_library: library([]),
      jobs_run_json_stream: { resolve: null },
      cancel_ai_stream: { resolve: null },
      ...answers,
    },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(path);
}

const streamEvent = (requestId: string, kind: AiStreamEvent['kind'], fields: Partial<AiStreamEvent> = {}) =>
  aiStreamEvent(requestId, kind, { startedAtEpochMs: Date.now() - 2_000, emittedAtEpochMs: Date.now(), ...fields });

const emit = (page: Page, payload: unknown) => page.evaluate((event) => window.__bridgeDouble.emit('desktop://ai-stream', event), payload);
const setAnswer = (page: Page, command: string, answer: Answer) => page.evaluate(([name, value]) => (window.__bridgeDouble.answers[name as string] = value as never), [command, answer]);

// The stream the page starts next: its input (scope, prompt) and request id.
async function nextStream(page: Page, count: number): Promise<{ requestId: string; scope: string; prompt: string }> {
  await expect.poll(async () => (await recordedCalls(page, 'jobs_run_json_stream')).length).toBe(count);
  const calls = await recordedCalls(page, 'jobs_run_json_stream');
  return calls[count - 1].args.input as { requestId: string; scope: string; prompt: string };
}

async function answerStream(page: Page, requestId: string, answer: unknown) {
  await emit(page, streamEvent(requestId, 'started'));
  await emit(page, streamEvent(requestId, 'completed', { accumulatedText: JSON.stringify(answer), finishedAtEpochMs: Date.now() }));
}

test.describe('Library tab', () => {
  test('250 postings list 200 rows under "岗位库（250）"; a thin text is badged', async ({ page }) => {
    const items = Array.from({ length: 200 }, (_, index) => posting(index, index === 1 ? { rawText: '负责数据分析相关工作' } : index === 2 ? { rawText: '', parsed: null } : {}));
    await open(page, '/jobs?tab=library', { jobs_list_library: library(items, 250) });
    await expect(page.getByRole('tab', { name: '岗位库（250）' })).toHaveAttribute('aria-selected', 'true');
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(200);
    await expect(page.getByTestId('jobs-library-row').nth(1)).toContainText('正文单薄');
    await expect(page.getByTestId('jobs-library-row').nth(2)).toContainText('未抓取');
    await expect(page.getByTestId('jobs-library-row').nth(0)).not.toContainText('正文单薄');
    expect((await recordedCalls(page, 'jobs_list_library'))[0].args).toEqual({ input: { limit: 200 } });
    await page.screenshot({ path: '../build/ui-jobs-library.png' });
  });

  test('a revisit shows the library as it is now, not the count of the earlier visit', async ({ page }) => {
    await open(page, '/jobs?tab=library');
    await expect(page.getByRole('tab', { name: '岗位库（0）' })).toBeVisible();
    await page.getByTestId('side-rail').getByRole('link', { name: '首页' }).click();
    await page.evaluate((answer) => (window.__bridgeDouble.answers.jobs_list_library = answer), library([posting(1), posting(2)]));
    await page.getByTestId('side-rail').getByRole('link', { name: '求职' }).click();
    await page.getByRole('tab', { name: /岗位库/ }).click();
    await expect(page.getByRole('tab', { name: '岗位库（2）' })).toBeVisible();
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(2);
  });

  test('filters reload with their values; clear filters resets them', async ({ page }) => {
    await open(page, '/jobs?tab=library', { jobs_list_library: library([posting(1), posting(2)]) });
    await expect(page.getByRole('button', { name: '清除筛选' })).toHaveCount(0);
    await setAnswer(page, 'jobs_list_library', library([posting(3, { rawText: '负责数据分析相关工作' })]));
    await page.getByRole('combobox', { name: '全部正文' }).selectOption('thin');
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(1);
    await expect(page.getByTestId('jobs-library-row')).toContainText('正文单薄');
    await page.getByRole('textbox', { name: '按岗位名称 / 公司筛选' }).fill('岗位');
    await page.getByRole('textbox', { name: '城市' }).fill('杭州');
    await page.getByRole('textbox', { name: '城市' }).press('Enter');
    await page.getByRole('combobox', { name: '全部来源' }).selectOption('manual');
    const loads = (await recordedCalls(page, 'jobs_list_library')).map((call) => call.args.input);
    expect(loads.slice(1)).toEqual([
      { keyword: '', city: '', source: '', body: 'thin', limit: 200 },
      { keyword: '岗位', city: '杭州', source: '', body: 'thin', limit: 200 },
      { keyword: '岗位', city: '杭州', source: 'manual', body: 'thin', limit: 200 },
    ]);
    await page.getByRole('button', { name: '清除筛选' }).click();
    await expect.poll(async () => (await recordedCalls(page, 'jobs_list_library')).at(-1)?.args.input).toEqual({ keyword: '', city: '', source: '', body: 'all', limit: 200 });
    await expect(page.getByRole('button', { name: '清除筛选' })).toHaveCount(0);
  });

  test('batch delete asks first, deletes the ticked postings and reloads', async ({ page }) => {
    await open(page, '/jobs?tab=library', { jobs_list_library: library([posting(1), posting(2), posting(3)]), jobs_delete_jobs: { resolve: 2 } });
    await page.getByRole('checkbox', { name: '选择「岗位 1」' }).check();
    await page.getByRole('checkbox', { name: '选择「岗位 3」' }).check();
    await expect(page.getByTestId('jobs-selection-bar')).toContainText('已选 2 条');
    await page.getByRole('button', { name: '删除 2 条' }).click();
    const dialog = page.getByRole('alertdialog');
    await expect(dialog).toContainText('确定删除选中的 2 条岗位？关联的匹配记录也会一起删除。');
    await dialog.getByRole('button', { name: '取消' }).click();
    expect(await recordedCalls(page, 'jobs_delete_jobs')).toEqual([]);

    await setAnswer(page, 'jobs_list_library', library([posting(2)]));
    await page.getByRole('button', { name: '删除 2 条' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: '删除' }).click();
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(1);
    expect((await recordedCalls(page, 'jobs_delete_jobs')).map((call) => call.args)).toEqual([{ input: { ids: ['manual:00000001', 'manual:00000003'] } }]);
    await expect(page.getByTestId('jobs-selection-bar')).toHaveCount(0);
    await expect(page.getByRole('tab', { name: '岗位库（1）' })).toBeVisible();
  });

  test('a row opens from the keyboard alone: its title is a button that Enter and Space press', async ({ page }) => {
    const items = [posting(1), posting(2)];
    await open(page, '/jobs?tab=library', { jobs_list_library: library(items), jobs_get_job: { resolve: items[0] } });
    await page.getByRole('checkbox', { name: '选择「岗位 1」' }).focus();
    await page.keyboard.press('Tab');
    await expect(page.getByRole('button', { name: /^岗位 1/ })).toBeFocused();
    await page.keyboard.press('Enter');
    const detail = page.getByTestId('job-detail');
    await expect(detail.getByRole('heading', { name: '岗位 1' })).toBeVisible();
    await detail.getByRole('button', { name: '返回上一步' }).click();

    await setAnswer(page, 'jobs_get_job', { resolve: items[1] });
    await page.getByRole('button', { name: /^岗位 2/ }).focus();
    await page.keyboard.press('Space');
    await expect(detail.getByRole('heading', { name: '岗位 2' })).toBeVisible();
  });

  test('"生成简历" opens the generation dialog for its posting without opening the row', async ({ page }) => {
    const items = [posting(1, { parsed: { responsibilities: ['负责搭建业务数据看板'], mustHave: ['熟练使用 SQL'] } }), posting(2)];
    await open(page, '/jobs?tab=library', { jobs_list_library: library(items), jobs_get_job: { resolve: items[0] }, list_skills: { resolve: [] }, get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } } });
    await page.getByTestId('jobs-library-row').first().getByRole('button', { name: '生成简历' }).click();
    const dialog = page.getByTestId('ai-generate-dialog');
    await expect(dialog).toBeVisible();
    await expect(dialog.getByTestId('generate-job')).toHaveValue('manual:00000001');
    await expect(page.getByTestId('job-detail')).toHaveCount(0);
  });

  test('an unreadable library and a failed delete show the host’s reason', async ({ page }) => {
    await open(page, '/jobs?tab=library', { jobs_list_library: { reject: '读取岗位库失败：database disk image is malformed' } });
    await expect(page.getByRole('alert')).toHaveText('读取岗位库失败：database disk image is malformed');
    await expect(page.getByText('岗位库还是空的')).toHaveCount(0);

    await setAnswer(page, 'jobs_list_library', library([posting(1)]));
    await setAnswer(page, 'jobs_delete_job', { reject: 'database is locked' });
    await page.getByRole('button', { name: '刷新' }).click();
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(1);
    await expect(page.getByRole('alert')).toHaveCount(0);
    await page.getByRole('button', { name: '删除岗位' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: '删除' }).click();
    await expect(page.getByRole('alert')).toHaveText('删除岗位失败：database is locked');
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(1);
  });
});

test('Paste submit is disabled at 39 characters and enabled at 40', async ({ page }) => {
  await open(page, '/jobs');
  await page.getByRole('tab', { name: '手动粘贴' }).click();
  const text = page.getByRole('textbox', { name: /粘贴完整的岗位公告正文/ });
  const submit = page.getByRole('button', { name: '收进岗位库' });
  await text.fill(`  ${'岗'.repeat(39)}  `);
  await expect(submit).toBeDisabled();
  await text.fill(`  ${'岗'.repeat(40)}  `);
  await expect(submit).toBeEnabled();
  await text.fill(duties);
  await page.getByRole('textbox', { name: /岗位详情页链接/ }).fill('https://careers.example.com/jobs/42');
  await page.getByRole('textbox', { name: /岗位名称/ }).fill('数据分析师');
  await page.screenshot({ path: '../build/ui-jobs-paste.png' });
});

const storeCommands = [
  'jobs_save_postings',
  'jobs_save_raw_text',
  'jobs_get_job',
  'jobs_list_library',
  'jobs_save_parsed',
  'jobs_save_match',
  'jobs_find_match',
  'jobs_save_tailored',
  'list_documents',
  'get_document',
];

const parseAnswer = {
  title: '数据分析师',
  company: '蓝鲸科技',
  city: '杭州',
  responsibilities: ['负责搭建业务数据看板，跟进核心经营指标', '输出月度销售分析报告，支持业务决策'],
  mustHave: ['熟练使用 SQL 做数据分析'],
  niceToHave: ['熟悉 Excel 与数据可视化工具'],
  keywords: ['SQL', 'Excel'],
};

function seedResumes(host: HostWorkspace): { id: string; title: string }[] {
  for (const title of ['数据简历', '运营简历']) {
    host.invoke('import_document', {
      input: {
        title,
        origin: 'manual',
        sections: [
          { sectionType: 'work_experience', title: '工作经历', content: { items: [{ id: 'w1', company: '甲公司', position: '数据分析师', startDate: '2021.07', current: true, highlights: ['用 SQL 搭建销售日报，覆盖 120 家门店。'] }] } },
          { sectionType: 'skills', title: '技能', content: { categories: [{ id: 'k1', name: '数据', skills: ['SQL', 'Excel'] }] } },
        ],
      },
    });
  }
  return host.invoke('list_documents', { origin: 'manual' }) as { id: string; title: string }[];
}

// Evidence items as the prompt sent them: the model may only cite these.
function sentEvidence(prompt: string): { id: string; facts: string[] }[] {
  const marker = '证据：\n';
  return JSON.parse(prompt.slice(prompt.lastIndexOf(marker) + marker.length));
}

test('paste → detail → parse → pick resume → match through the platform, then tailor, stored in the host', async ({ page }) => {
  test.slow();
  const host = hostWorkspace();
  const resumes = seedResumes(host);
  const resume = resumes.find((entry) => entry.title === '数据简历')!;
  // The seeded work entry's id is its evidence id; the model may cite only what it was sent.
  const matchAnswer = {
    score: 82,
    verdict: '较匹配',
    covered: [{ requirement: '熟练使用 SQL 做数据分析', evidenceIds: ['w1'], why: '用 SQL 搭建销售日报' }],
    gaps: [],
    strategy: '突出 SQL 报表经历',
  };
  const platform = await connectToPlatformDouble(host, [modelReply(parseAnswer), modelReply(matchAnswer)]);
  try {
    // The tailoring's answer is played by the test below; every other model stream runs in the host.
    await relayToHost(page, host, (command, args) => {
      if (command !== 'jobs_run_json_stream') return undefined;
      return (args.input as { scope?: string }).scope === 'jobs.tailor' ? Promise.resolve(null) : hostStream(host, page, command, args);
    });
    await open(page, '/jobs', {}, [...storeCommands, 'jobs_run_json_stream']);

    await page.getByRole('tab', { name: '手动粘贴' }).click();
    await page.getByRole('textbox', { name: /岗位名称/ }).fill('数据分析师');
    await page.getByRole('textbox', { name: /粘贴完整的岗位公告正文/ }).fill(duties);
    await page.getByRole('button', { name: '收进岗位库' }).click();
    await expect(page.getByRole('tab', { name: '岗位库（1）' })).toBeVisible();
    await page.getByRole('tab', { name: '岗位库（1）' }).click();
    await page.getByTestId('jobs-library-row').click();

    const detail = page.getByTestId('job-detail');
    await expect(detail.getByTestId('job-detail-text')).toContainText('负责搭建业务数据看板');
    await detail.getByRole('button', { name: '解析公告' }).click();
    const parse = await nextStream(page, 1);
    expect(parse.scope).toBe('jobs.parse');
    await expect(detail.getByRole('listitem').filter({ hasText: '熟练使用 SQL 做数据分析' })).toBeVisible();
    await expect(detail.getByRole('button', { name: '重新解析' })).toBeVisible();

    await detail.getByRole('button', { name: '匹配分析' }).click();
    await expect(detail.getByText('匹配与改写需要一份简历')).toBeVisible();
    await detail.getByRole('combobox').selectOption(resume.id);
    await expect(detail.getByText('加载中...')).toHaveCount(0);
    await detail.getByRole('button', { name: '匹配分析' }).click();
    const match = await nextStream(page, 2);
    expect(match.scope).toBe('jobs.match');
    expect(sentEvidence(match.prompt).map((item) => item.id)).toContain('w1');
    await expect(detail.getByTestId('job-match-score')).toHaveText('82');
    const jobId = (host.invoke('jobs_list_library', { input: { limit: 200 } }) as { items: { id: string }[] }).items[0].id;
    const stored = host.invoke('jobs_find_match', { input: { resumeId: resume.id, jobId } }) as { score: number };
    expect(stored.score).toBe(82);
    expect(await page.evaluate(() => window.localStorage.getItem('vendrasi.jobs.lastResumeId'))).toBe(resume.id);

    await detail.getByRole('button', { name: '针对岗位改写' }).click();
    const tailor = await nextStream(page, 3);
    expect(tailor.scope).toBe('jobs.tailor');
    const fact = sentEvidence(tailor.prompt).flatMap((item) => item.facts.map((quote) => ({ id: item.id, quote }))).find((entry) => entry.quote.includes('SQL'))!;
    await answerStream(page, tailor.requestId, {
      summaryPoints: [{ text: fact.quote, requirement: '熟练使用 SQL 做数据分析', evidenceId: fact.id, quote: fact.quote }],
      sections: [],
      learningPlan: ['数据可视化工具'],
    });
    const tailoring = detail.getByTestId('job-tailoring');
    await expect(tailoring).toContainText(`岗位要求：熟练使用 SQL 做数据分析 · 引用证据：${fact.quote}`);
    await page.screenshot({ path: '../build/ui-jobs-detail.png', fullPage: true });
    await tailoring.getByRole('button', { name: '在编辑器审查并应用' }).click();
    await expect(page).toHaveURL(new RegExp(`/editor/${resume.id}\\?tailorJobId=${encodeURIComponent(jobId).replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`));

    // The model was asked through the relay, once for each answer, with the page's prompts.
    const chats = (await platform.stop()).filter((request) => request.path === '/v1/ai/chat').map((request) => JSON.parse(request.body) as { scope: string; messages: { content: string }[] });
    expect(chats.map((body) => body.scope)).toEqual(['jobs.parse', 'jobs.match']);
    expect(chats.map((body) => body.messages.at(-1)?.content)).toEqual([parse.prompt, match.prompt]);
  } finally {
    await platform.stop().catch(() => undefined);
  }
});

test('changing the resume during a match stops the stream and drops the answer', async ({ page }) => {
  const host = hostWorkspace();
  const resumes = seedResumes(host);
  host.invoke('jobs_save_postings', { input: { items: [posting(7, { rawText: '' })] } });
  host.invoke('jobs_save_raw_text', { input: { jobId: 'manual:00000007', rawText: duties, expectedRawText: null } });
  await relayToHost(page, host);
  await open(page, '/jobs?tab=library', {}, storeCommands);
  await page.getByTestId('jobs-library-row').click();
  const detail = page.getByTestId('job-detail');
  await detail.getByRole('button', { name: '解析公告' }).click();
  await answerStream(page, (await nextStream(page, 1)).requestId, parseAnswer);
  await expect(detail.getByRole('button', { name: '重新解析' })).toBeVisible();
  await detail.getByRole('combobox').selectOption(resumes[0].id);
  await expect(detail.getByText('加载中...')).toHaveCount(0);
  await detail.getByRole('button', { name: '匹配分析' }).click();
  const match = await nextStream(page, 2);
  await emit(page, streamEvent(match.requestId, 'started'));
  await detail.getByRole('combobox').selectOption(resumes[1].id);
  await expect.poll(async () => (await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args)).toEqual([{ requestId: match.requestId }]);
  const [evidence] = sentEvidence(match.prompt);
  await emit(page, streamEvent(match.requestId, 'completed', { accumulatedText: JSON.stringify({ score: 90, verdict: '匹配', covered: [{ requirement: '熟练使用 SQL 做数据分析', evidenceIds: [evidence.id], why: 'SQL' }], gaps: [] }) }));
  await expect(detail.getByRole('button', { name: '匹配分析' })).toBeEnabled();
  await expect(detail.getByTestId('job-match')).toHaveCount(0);
});

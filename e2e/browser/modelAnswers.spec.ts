// Model answers the program cannot use, through the real host: the stream runs in
// build/qv-invoke, whose relay reaches the platform double, and what the dialog shows is checked
// against what the workspace holds afterwards. The flows are the callers of the one reader of
// model answers, found in the interface's sources, each run with the whole table of answers.
import { resolve } from 'node:path';
import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostWorkspace, hostWorkTestLimitMs, relayToHost, settledAttribute, type HostWorkspace, type StoredDocument } from './hostRelay';
import { hostStream, streamRelay } from './importStreams';
import { jobTasks, runJobTaskRows } from './jobAnswers';
import { duties, posting } from './jobFixtures';
import { accountSnapshot } from './platformReplies';
import { connectToPlatformDouble, textReply } from './platformSession';
import { answerRows } from '../../ui/src/testing/answerRows';
import { interfaceSources, readerCallers } from '../../ui/src/testing/answerReaders';
import { tinyPng } from './resumeFixtures';

async function relayStreams(page: Page, host: HostWorkspace, relayed: string[], answers: Record<string, unknown> = {}) {
  await relayToHost(page, host, (command, args) => (command === 'start_ai_prompt_stream' ? hostStream(host, page, command, args) : undefined));
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      platform_account: { resolve: accountSnapshot({ deviceStatus: 1 }) },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 1 } },
      ...Object.fromEntries(Object.entries(answers).map(([command, value]) => [command, { resolve: value }])),
    },
    relayed: ['start_ai_prompt_stream', 'cancel_ai_stream', ...relayed],
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
}

// The editor's analysis dialogs: each stores an analysis record from an answer it could read.
const analyses = [
  {
    name: 'the grammar check',
    modal: 'grammar-check',
    prefix: 'grammar',
    analysisType: 'grammar',
    rows: (sectionId: string) =>
      answerRows({
        wellFormed: [{ sectionId, sectionTitle: '个人简介', type: 'weak-verb', original: '负责', suggestion: '主导' }],
        emptyFields: [{ sectionId: '', sectionTitle: '', type: '', original: '', suggestion: '' }],
        wrap: (json) => `发现一处可改进的表达。\n<<<GRAMMAR_JSON_START>>>\n${json}\n<<<GRAMMAR_JSON_END>>>`,
      }),
  },
  {
    name: 'the JD analysis',
    modal: 'jd-analysis',
    prefix: 'jd',
    analysisType: 'jd',
    rows: () =>
      answerRows({
        wellFormed: { overallScore: 70, atsScore: 64, summary: '匹配度较好。', keywordMatches: ['Go'], missingKeywords: ['Kafka'], suggestions: [] },
        emptyFields: { overallScore: null, atsScore: null, summary: '', keywordMatches: [], missingKeywords: [], suggestions: [] },
        wrap: (json) => `整体匹配较好。\n<<<JD_ANALYSIS_JSON_START>>>\n${json}\n<<<JD_ANALYSIS_JSON_END>>>`,
      }),
  },
];

// An analysis stores a record only for an answer it could read, and shows why otherwise.
async function analysisRows(page: Page, analysis: (typeof analyses)[number]) {
  const host = hostWorkspace();
  const created = host.invoke('create_document', { input: { title: '后端工程师简历' } }) as { id: string; sections: { id: string; sectionType: string }[] };
  const summaryId = created.sections.find((section) => section.sectionType === 'summary')!.id;
  const before = host.invoke('get_document', { documentId: created.id });
  const rows = analysis.rows(summaryId);
  const platform = await connectToPlatformDouble(host, rows.map((row) => textReply(row.answer)));
  try {
    await relayStreams(page, host, ['get_document', 'save_document', 'save_ai_analysis_record']);
    await page.goto(`/editor/${created.id}`);
    await expect(page.getByTestId('editor-page')).toBeVisible();
    await page.getByTestId(`editor-ai-${analysis.modal}`).click();
    const dialog = page.getByTestId(`${analysis.modal}-dialog`);
    if (analysis.prefix === 'jd') await dialog.getByTestId('jd-description').fill('招聘后端工程师：负责支付系统，熟悉 Go 与 Kafka。');
    const start = dialog.getByTestId(`${analysis.prefix}-start`);
    const result = dialog.getByTestId(`${analysis.prefix}-result`);
    const records = () => (host.invoke('list_ai_analysis_records', { input: { documentId: created.id, analysisType: analysis.analysisType } }) as unknown[]).length;
    let stored = 0;
    for (const { row, answer, usable } of rows) {
      await test.step(row, async () => {
        await start.click();
        await expect(start).toHaveText('重新开始');
        await expect(start).toBeEnabled();
        if (usable) {
          stored += 1;
          await expect(result).toBeVisible();
          await expect.poll(records).toBe(stored);
        } else {
          // The host itself refuses an answer without text; every other answer reaches the reader.
          const failure = answer === '' ? dialog.getByText('模型未返回正文，请重试或切换模型。') : dialog.getByTestId('answer-failure').getByRole('alert');
          await expect(failure).toBeVisible();
          if (answer !== '') await expect(failure).toContainText('未保存任何内容');
          await expect(result).toHaveCount(0);
          await expect(dialog.getByText('没有发现问题。')).toHaveCount(0);
          expect(records()).toBe(stored);
        }
      });
    }
    expect(host.invoke('get_document', { documentId: created.id })).toEqual(before);
  } finally {
    await platform.stop();
  }
}

const profile = {
  version: 1,
  basics: { fullName: '林悦', email: 'lin@example.com' },
  modules: [
    { id: 'sum', kind: 'summary', title: '个人简介', text: '三年零售数据分析经验，搭建销售看板。', items: [] },
    { id: 'skills', kind: 'skills', title: '技能', text: '', items: [{ name: '数据', skills: ['SQL', 'Python', 'Tableau', 'Excel'] }] },
    { id: 'proj', kind: 'projects', title: '项目经历', text: '', items: [{ name: '销售看板' }, { name: '库存预测' }] },
    { id: 'cert', kind: 'certifications', title: '资格证书', text: '', items: [{ name: 'CDA 一级' }, { name: 'PMP' }] },
  ],
  updatedAtEpochMs: 1,
};

// A generation stores a resume only for an answer it could read, and says why otherwise.
// How a generation task ends for one answer: a resume from an answer that can be read, else a
// failure that says why and stores nothing. True when a resume was stored.
async function generationEnded(task: Locator, usable: boolean, answer: string): Promise<boolean> {
  if (usable) {
    await expect(task).toHaveAttribute('data-status', 'done');
    await expect(task.getByTestId('generation-task-status')).toHaveText('简历已生成');
    return true;
  }
  await expect(task).toHaveAttribute('data-status', 'failed');
  await expect(task.getByTestId('generation-task-status')).toContainText(answer === '' ? '模型未返回正文' : '未保存任何内容');
  return false;
}

async function starterGenerationRows(page: Page) {
  test.setTimeout(hostWorkTestLimitMs);
  const host = hostWorkspace();
  const rows = answerRows({
    wellFormed: { summary: '三年零售数据分析经验，搭建销售看板。', skills: [{ name: '数据', skills: ['SQL', 'Tableau'] }] },
    emptyFields: { summary: '', skills: [] },
  });
  const platform = await connectToPlatformDouble(host, rows.map((row) => textReply(row.answer)));
  try {
    await relayStreams(page, host, ['generate_pdf_preview', 'import_document', 'list_documents'], { get_career_profile: profile });
    await page.goto('/dashboard');
    const documents = () => (host.invoke('list_documents', {}) as unknown[]).length;
    let stored = 0;
    for (const [position, { row, answer, usable }] of rows.entries()) {
      await test.step(row, async () => {
        await page.getByRole('button', { name: /AI 生成/ }).click();
        const dialog = page.getByTestId('ai-generate-dialog');
        await dialog.getByTestId('generate-job-title').fill(`数据分析师 ${position + 1}`);
        await dialog.getByTestId('generate-submit').click();
        const task = page.locator(`[data-testid="generation-task"]`).filter({ hasText: `数据分析师 ${position + 1}` });
        await settledAttribute(host.work, task, 'data-status', ['review', 'done', 'failed', 'cancelled']);
        if (row === 'truncated JSON') {
          // Part of the answer could be read: nothing is stored before the user has seen what the
          // answer lacked and chosen to keep the rest.
          await expect(task).toHaveAttribute('data-status', 'review');
          await expect(task.getByTestId('generation-task-status')).toHaveText('AI 的回答在结束前被截断，未读到：技能排序、截断处之后的内容。确认前不会保存。');
          expect(documents()).toBe(stored);
          await task.getByTestId('generation-task-keep').click();
          await settledAttribute(host.work, task, 'data-status', ['done', 'failed']);
          await expect(task).toHaveAttribute('data-status', 'done');
          stored += 1;
        } else if (await generationEnded(task, usable, answer)) {
          stored += 1;
        }
        expect(documents()).toBe(stored);
      });
    }
  } finally {
    await platform.stop();
  }
}

// A picture import stores a resume only for an answer it could read, and a cut-off one only once
// the user agrees: the model's answer is played into the page, the resume is stored by the host.
async function pictureImportRows(page: Page) {
  const host = hostWorkspace();
  const rows = answerRows({
    wellFormed: { personalInfo: { fullName: '韩梅梅', phone: '13800000000' }, summary: '五年数据分析经验，负责销售看板。' },
    emptyFields: { personalInfo: { fullName: '', phone: '' }, summary: '', workExperience: [] },
  });
  const answers = rows.map((row) => row.answer);
  const relay = streamRelay(page, host, { answer: () => ({ text: answers.shift() ?? '' }) });
  await relayToHost(page, host, relay.intercept);
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap } },
    relayed: ['list_documents', 'get_document', 'import_document', 'get_career_profile', 'jobs_list_library', 'cancel_ai_stream', 'start_ai_prompt_stream'],
    settings: settingsDocument({ privacy: { maskEnabled: false } }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  const documents = () => (host.invoke('list_documents', {}) as unknown[]).length;
  let stored = 0;
  for (const { row, usable } of rows) {
    await test.step(row, async () => {
      await page.goto('/dashboard');
      await page.getByRole('button', { name: /导入简历/ }).first().click();
      const dialog = page.getByRole('dialog', { name: '导入简历' });
      await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: tinyPng });
      await dialog.getByTestId('import-resume-submit').click();
      if (row === 'truncated JSON') {
        const cut = page.getByRole('alertdialog');
        await expect(cut).toContainText('AI 的回答在结束前被截断，截断处之后的简历内容没有读到。');
        expect(documents()).toBe(stored);
        await cut.getByRole('button', { name: '导入已读到的部分' }).click();
      }
      if (usable || row === 'truncated JSON') {
        stored += 1;
        await expect(page).toHaveURL(/\/editor\/[^/]+$/);
      } else {
        await expect(dialog.getByText('AI 返回的内容无法识别为简历，请重试一次或换一个模型。').first()).toBeVisible();
        await expect(dialog.getByTestId('import-resume-submit')).toBeEnabled();
      }
      expect(documents()).toBe(stored);
    });
  }
}

// A translation keeps only sections it could read, and writes nothing before it is applied: a
// resume of one section, so each answer decides the whole run.
async function translationRows(page: Page) {
  const host = hostWorkspace();
  host.invoke('import_document', { input: { title: '数据简历', origin: 'manual', sections: [{ sectionType: 'summary', title: '个人简介', content: { text: '三年零售数据分析经验。' } }] } });
  const [{ id }] = host.invoke('list_documents', {}) as { id: string }[];
  const before = host.invoke('get_document', { documentId: id }) as StoredDocument;
  const sectionId = before.sections[0]!.id;
  const rows = answerRows({
    wellFormed: { sectionId, title: 'Summary', content: { text: 'Three years of retail data analysis.' } },
    emptyFields: { sectionId: '', title: '', content: { text: '' } },
  });
  const platform = await connectToPlatformDouble(host, rows.map((row) => textReply(row.answer)));
  try {
    await relayStreams(page, host, ['get_document', 'save_document', 'duplicate_document']);
    await page.goto(`/editor/${id}`);
    await expect(page.getByTestId('editor-page')).toBeVisible();
    await page.getByTestId('editor-ai-translate').click();
    const dialog = page.getByTestId('translate-dialog');
    await dialog.getByTestId('translate-target').selectOption('en');
    const start = dialog.getByTestId('translate-start');
    const step = dialog.locator(`[data-step-id="translate-section-${sectionId}"]`);
    for (const [position, { row, answer, usable }] of rows.entries()) {
      await test.step(row, async () => {
        await start.click();
        await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBe(position + 1);
        await expect(start).toBeEnabled();
        if (usable) {
          await expect(step).toHaveAttribute('data-status', 'completed');
          await expect(dialog.getByTestId('translate-preview-section')).toContainText('Three years of retail data analysis.');
          await expect(dialog.getByTestId('translate-apply')).toBeVisible();
        } else {
          await expect(step).toHaveAttribute('data-status', 'failed');
          await expect(step).toContainText(answer === '' ? '模型未返回正文' : '未保存任何内容');
          await expect(dialog.getByTestId('translate-message')).toHaveText('没有成功翻译任何内容。');
          await expect(dialog.getByTestId('translate-preview-section')).toHaveCount(0);
          await expect(dialog.getByTestId('translate-apply')).toHaveCount(0);
        }
        expect(host.invoke('list_documents', {})).toHaveLength(1);
        expect(host.invoke('get_document', { documentId: id })).toEqual(before);
      });
    }
  } finally {
    await platform.stop();
  }
}

// A profile with enough verifiable text to fill a readable page for a data posting.
const fullProfile = {
  version: 1,
  basics: { fullName: '林悦', email: 'lin@example.com', phone: '13800000000', jobTitle: '数据分析师' },
  modules: [
    { id: 'sum', kind: 'summary', title: '个人简介', text: '五年零售与电商数据分析经验，熟练使用 SQL、Python 与 Tableau，搭建过覆盖全国门店的经营看板与销售预测模型。', items: [] },
    {
      id: 'work',
      kind: 'work_experience',
      title: '工作经历',
      text: '',
      items: ['蓝鲸零售', '星河电商', '青禾数据'].map((company, index) => ({
        company,
        position: '数据分析师',
        startDate: `${2018 + index * 2}-03`,
        endDate: index === 2 ? '' : `${2020 + index * 2}-02`,
        highlights: [
          `用 SQL 搭建销售日报，覆盖 ${120 + index * 40} 家门店，日报产出时间从 4 小时缩短到 20 分钟`,
          `负责搭建业务数据看板，跟进 ${12 + index} 项核心经营指标，支持区域经理每周复盘`,
          `输出月度销售分析报告，定位毛利下滑的品类原因，推动调价后毛利率提升 ${2 + index} 个百分点`,
          `用 Python 清洗会员交易数据 ${300 + index * 100} 万条，建立复购分层模型供营销团队使用`,
        ],
      })),
    },
    {
      id: 'proj',
      kind: 'projects',
      title: '项目经历',
      text: '',
      items: ['销售预测模型', '库存周转看板'].map((name, index) => ({
        name,
        role: '负责人',
        startDate: `202${index + 1}-01`,
        endDate: `202${index + 1}-12`,
        description: `用 SQL 与 Python 建立${name}，按周预测 ${800 + index * 200} 个商品的销量，预测误差控制在百分之十以内，支持采购与补货决策。`,
        highlights: [`上线后缺货率下降 ${3 + index} 个百分点`, '向管理层按月汇报分析结论并跟进落地'],
      })),
    },
    { id: 'edu', kind: 'education', title: '教育经历', text: '', items: [{ institution: '示例大学', degree: '本科', field: '统计学', startDate: '2014-09', endDate: '2018-06' }] },
    { id: 'skills', kind: 'skills', title: '技能', text: '', items: [{ name: '数据', skills: ['SQL', 'Python', 'Tableau', 'Excel', 'Power BI', 'Hive'] }] },
  ],
  updatedAtEpochMs: 1,
};

// A generation for a library posting stores a resume only for an answer that chose from what it
// was offered, and says why otherwise.
async function tailoredGenerationRows(page: Page) {
  test.setTimeout(hostWorkTestLimitMs);
  const host = hostWorkspace();
  host.invoke('jobs_save_postings', { input: { items: [posting(7, { title: '数据分析师', rawText: '' })] } });
  host.invoke('jobs_save_raw_text', { input: { jobId: 'manual:00000007', rawText: duties, expectedRawText: null } });
  host.invoke('jobs_save_parsed', {
    input: {
      jobId: 'manual:00000007',
      parsed: { title: '数据分析师', company: '蓝鲸科技', city: '杭州', seniority: '', responsibilities: ['负责搭建业务数据看板'], mustHave: ['熟练使用 SQL 做数据分析'], niceToHave: [], keywords: ['SQL'], rawText: duties },
      rawText: duties,
    },
  });
  // The plan numbers its sources from s1, the locked personal details; s2 is the profile's first
  // section, free to move.
  const rows = answerRows({
    wellFormed: { focus: [], sectionOrder: ['s2'], rewrites: [], entries: [] },
    emptyFields: { focus: [], summary: [], entries: [], sectionOrder: [], rewrites: [], workApproach: [] },
  });
  const platform = await connectToPlatformDouble(host, rows.map((row) => textReply(row.answer)));
  try {
    await relayStreams(page, host, ['generate_pdf_preview', 'import_document', 'list_documents', 'jobs_list_library', 'jobs_get_job'], { get_career_profile: fullProfile });
    await page.goto('/dashboard');
    const documents = () => (host.invoke('list_documents', {}) as unknown[]).length;
    let stored = 0;
    for (const [position, { row, answer, usable }] of rows.entries()) {
      await test.step(row, async () => {
        await page.getByRole('button', { name: /AI 生成/ }).click();
        const dialog = page.getByTestId('ai-generate-dialog');
        await dialog.getByTestId('generate-job').selectOption('manual:00000007');
        await expect(dialog.getByTestId('generate-no-context')).toHaveCount(0);
        await dialog.getByTestId('generate-submit').click();
        const task = page.getByTestId('generation-task').first();
        await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBe(position + 1);
        await settledAttribute(host.work, task, 'data-status', ['review', 'done', 'failed', 'cancelled']);
        if (await generationEnded(task, usable, answer)) stored += 1;
        expect(documents()).toBe(stored);
      });
    }
  } finally {
    await platform.stop();
  }
}

// The sweep, keyed by the module that calls the one reader: a new caller fails the first test
// until it has browser rows here.
const sweep: Record<string, Record<string, (page: Page) => Promise<void>>> = {
  'editor/ai/grammarCheck.ts': { 'the grammar check': (page) => analysisRows(page, analyses[0]!) },
  'editor/ai/jdAnalysis.ts': { 'the JD analysis': (page) => analysisRows(page, analyses[1]!) },
  'editor/ai/translation.ts': { 'the translation': translationRows },
  'ai/generation/starterGeneration.ts': { 'a generation from the profile': starterGenerationRows },
  'ai/generation/tailoredGeneration.ts': { 'a generation for a posting': tailoredGenerationRows },
  'jobs/modelJson.ts': Object.fromEntries(Object.keys(jobTasks).map((name) => [`the job ${name} task`, (page: Page) => runJobTaskRows(page, name)])),
  'import/modelRequest.ts': { 'a picture import': pictureImportRows },
};

test('every caller of the reader of model answers has browser rows', () => {
  expect(Object.keys(sweep).sort()).toEqual(readerCallers(interfaceSources(resolve('src'))));
});

for (const [module, flows] of Object.entries(sweep)) {
  for (const [name, rows] of Object.entries(flows)) {
    test(`${name} (${module}) shows why for an answer it cannot read and stores nothing from it`, async ({ page }) => rows(page));
  }
}

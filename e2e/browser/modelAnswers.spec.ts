// Model answers the program cannot use, through the real host: the stream runs in
// build/qv-invoke, whose relay reaches the platform double, and what the dialog shows is checked
// against what the workspace holds afterwards.
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { hostWorkspace, hostWorkTestLimitMs, relayToHost, settledAttribute, type HostWorkspace } from './hostRelay';
import { hostStream, streamRelay } from './importStreams';
import { accountSnapshot } from './platformReplies';
import { connectToPlatformDouble, type ChatReply } from './platformSession';
import { answerRows } from '../../ui/src/testing/answerRows';
import { tinyPng } from './resumeFixtures';

// The platform's stream of one answer: its text as one delta (none for an empty answer), then a
// normal finish.
const streamed = (answer: string): ChatReply => [...(answer === '' ? [] : [{ delta: answer }]), { done: true, finishReason: 'stop' }];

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

for (const analysis of analyses) {
  test(`${analysis.name} stores a record only for an answer it could read, and shows why otherwise`, async ({ page }) => {
    const host = hostWorkspace();
    const created = host.invoke('create_document', { input: { title: '后端工程师简历' } }) as { id: string; sections: { id: string; sectionType: string }[] };
    const summaryId = created.sections.find((section) => section.sectionType === 'summary')!.id;
    const before = host.invoke('get_document', { documentId: created.id });
    const rows = analysis.rows(summaryId);
    const platform = await connectToPlatformDouble(host, rows.map((row) => streamed(row.answer)));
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
  });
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

test('a generation stores a resume only for an answer it could read, and says why otherwise', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const host = hostWorkspace();
  const rows = answerRows({
    wellFormed: { summary: '三年零售数据分析经验，搭建销售看板。', skills: [{ name: '数据', skills: ['SQL', 'Tableau'] }] },
    emptyFields: { summary: '', skills: [] },
  });
  const platform = await connectToPlatformDouble(host, rows.map((row) => streamed(row.answer)));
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
        } else if (usable) {
          stored += 1;
          await expect(task).toHaveAttribute('data-status', 'done');
          await expect(task.getByTestId('generation-task-status')).toHaveText('简历已生成');
        } else {
          await expect(task).toHaveAttribute('data-status', 'failed');
          await expect(task.getByTestId('generation-task-status')).toContainText(answer === '' ? '模型未返回正文' : '未保存任何内容');
        }
        expect(documents()).toBe(stored);
      });
    }
  } finally {
    await platform.stop();
  }
});

// A picture import: the model's answer is played into the page, the resume is stored by the host.
test('a picture import stores a resume only for an answer it could read, and a cut-off one only once the user agrees', async ({ page }) => {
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
});

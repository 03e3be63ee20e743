// Personal data never reaches a model from anything the interface sends. The flows come from the
// interface's own source (aiFlows: every way from a component or hook to a command that reaches
// a model), each is driven in the built interface against the real host and its platform relay,
// and every body the platform double logged is searched for the job seeker's values: a resume
// and a career profile written with the interface's own records and saved the way the editor and
// the profile page save them.
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import JSZip from 'jszip';
import { expect, test, type Page } from '@playwright/test';
import { aiFlows, modelCommands } from './aiEntryPoints';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';
import { hostWorkspace, relayToHost, untilHostWorkDone, type HostWorkspace } from './hostRelay';
import { hostStream } from './importStreams';
import { posting } from './jobFixtures';
import { accountSnapshot } from './platformReplies';
import { connectToPlatformDouble, modelReply, type ChatReply, type PlatformRequest } from './platformSession';
import { toResume, type DocumentRecord, type ResumeSection } from '../../ui/src/records/document';
import { buildSaveInput } from '../../ui/src/editor/saveRequest';
import { BASIC_FIELDS, emptyProfile, newModule } from '../../ui/src/views/profile/profileModel';
import type { PersonalInfo } from '../../ui/src/templates/types';

const qvInvoke = resolve('../build/qv-invoke');

// The resume's personal information as the editor's form holds it.
const personalInfo: PersonalInfo = {
  fullName: '王大文',
  jobTitle: '后端工程师',
  phone: '0912-345-678',
  email: 'dawen.wang@example.com',
  wechat: 'dawen_tw88',
  location: '台北市大安区忠孝东路四段100号',
  website: 'dawen.dev',
  linkedin: 'linkedin.com/in/dawen-wang',
  github: 'github.com/dawenw',
  customLinks: [{ label: 'Blog', url: 'https://blog.dawen.dev/about' }],
};

// The profile page's basic details, one value for each of its fields that says who or where.
const profileBasics: Record<string, string> = {
  ...Object.fromEntries(BASIC_FIELDS.map(({ key }) => [key, ''])),
  fullName: '王大文',
  jobTitle: '后端工程师',
  email: 'dawen88@qq.com',
  phone: '13812345678',
  wechat: 'dawen_profile_01',
  location: 'Friedrichstraße 123, 10117 Berlin',
  website: 'wang-dawen.me',
  linkedin: 'linkedin.com/in/wangdawen',
  github: 'github.com/wangdawen',
};
const profileLinks = [{ label: '作品集', url: 'https://portfolio.wang-dawen.me' }];

// A mobile number written without separators, found by its numbering plan alone.
const unseparatedPhone = '0987654321';
// Free text that repeats stored values, as people write it in a summary.
const summaryText = `五年后端开发经验，负责支付系统。微信：${personalInfo.wechat}；住在${personalInfo.location}，也可以发邮件到 ${profileBasics.email}，或打 ${unseparatedPhone}。`;

// Every value above that says who the job seeker is or where to find them; the name and the
// target role say neither.
const personalValues: string[] = [
  ...Object.entries(personalInfo).flatMap(([key, value]) => (typeof value === 'string' && key !== 'fullName' && key !== 'jobTitle' ? [value] : [])),
  ...(personalInfo.customLinks ?? []).map((link) => link.url!),
  ...Object.entries(profileBasics).flatMap(([key, value]) => (value !== '' && key !== 'fullName' && key !== 'jobTitle' ? [value] : [])),
  ...profileLinks.map((link) => link.url),
  unseparatedPhone,
];

const sectionContent: Record<string, Record<string, unknown>> = {
  personal_info: { ...personalInfo },
  summary: { text: summaryText },
  work_experience: {
    items: [{ id: 'w1', company: '蓝鲸科技', position: '后端工程师', location: '台北', startDate: '2021-07', endDate: '', current: true, description: `负责支付系统，值班电话 ${personalInfo.phone}`, technologies: ['Go', 'Kafka'], highlights: ['吞吐提升 3 倍'] }],
  },
  skills: { categories: [{ id: 'k1', name: '后端', skills: ['Go', 'PostgreSQL', 'Kafka'] }] },
};

// The same person's resume as a file they import.
const resumeMarkdown = [
  `# ${personalInfo.fullName}`,
  `${personalInfo.phone} · ${personalInfo.email} · 微信 ${personalInfo.wechat} · ${personalInfo.location}`,
  `${personalInfo.website} · ${personalInfo.linkedin} · ${personalInfo.github}`,
  '',
  '## 个人简介',
  summaryText,
  '',
  '## 工作经历',
  '蓝鲸科技 后端工程师 2021.07 至今：负责支付系统。',
].join('\n');

// A Word file holding the text, one paragraph a line.
function wordFile(text: string): Promise<Buffer> {
  const escaped = (line: string) => line.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const paragraphs = text.split('\n').map((line) => `<w:p><w:r><w:t xml:space="preserve">${escaped(line)}</w:t></w:r></w:p>`);
  const zip = new JSZip();
  zip.file('word/document.xml', `<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>${paragraphs.join('')}</w:body></w:document>`);
  return zip.generateAsync({ type: 'nodebuffer' });
}

// Work enough that the resume's context runs over the interface's cut and is no longer JSON.
const longWork = {
  items: [
    ...(sectionContent.work_experience!.items as unknown[]),
    ...Array.from({ length: 90 }, (_, index) => ({ id: `w${index + 2}`, company: `第 ${index + 2} 家公司`, position: '工程师', startDate: '2015-01', endDate: '2016-01', description: 'Kept the internal billing services running. '.repeat(20), highlights: [] })),
  ],
};

const jobText = '岗位职责：\n1. 负责高并发支付系统的设计与开发；\n2. 参与对账平台建设。\n任职要求：\n1. 熟悉 Go 与 Kafka；\n2. 三年以上后端开发经验。';
// The posting as the model reads it, so that the match and the tailoring that need it follow.
const parsedPosting = { title: '后端工程师', company: '蓝鲸科技', city: '台北', responsibilities: ['负责高并发支付系统'], mustHave: ['熟悉 Go 与 Kafka'], niceToHave: [], keywords: ['Go', 'Kafka'] };
const radarLink = 'https://careers.example.com/jobs/4242';
const matchAnswer = { score: 80, verdict: '较匹配', covered: [{ requirement: '熟悉 Go 与 Kafka', evidenceIds: ['w1'], why: 'Go 与 Kafka 的支付系统' }], gaps: [], strategy: '突出支付系统' };

interface Seeded {
  resumeId: string;
  sectionIds: Record<string, string>;
}

// The resume created as the dashboard creates one and saved as the editor saves it; the profile
// saved as the profile page saves it.
function seedWorkspace(host: HostWorkspace, longResume: boolean): Seeded {
  const created = toResume(host.invoke('create_document', { input: { title: '王大文的简历', language: 'zh' } }) as DocumentRecord);
  const sections: ResumeSection[] = created.sections
    .filter((section) => section.type in sectionContent)
    .map((section) => ({ ...section, content: section.type === 'work_experience' && longResume ? longWork : sectionContent[section.type]! }));
  host.invoke('save_document', { input: buildSaveInput(created, sections) });
  const profile = emptyProfile();
  profile.basics = { ...profile.basics, ...profileBasics, customLinks: profileLinks };
  const summary = newModule('summary', '个人简介');
  summary.text = summaryText;
  const work = newModule('work_experience', '工作经历');
  work.items = sectionContent.work_experience!.items;
  profile.modules = [summary, work];
  host.invoke('save_career_profile', { profile });
  return { resumeId: created.id, sectionIds: Object.fromEntries(sections.map((section) => [section.type, section.id])) };
}

interface FlowContext {
  page: Page;
  host: HostWorkspace;
  seeded: Seeded;
  // Waits until the page has started at least `count` model commands and the host has ended them.
  modelCalls(count: number): Promise<void>;
}

interface SweepRow {
  name: string;
  // The flows (aiFlows ids) the row drives, each with the relay scope its requests carry.
  flows: Record<string, string>;
  // The model's answers, one a request in order.
  replies: ChatReply[];
  // Seeds a resume whose context the interface cuts.
  longResume?: boolean;
  // Commands outside the host's reach (the web searches) answered in its place.
  answers?: Record<string, Answer>;
  drive(context: FlowContext): Promise<void>;
}

const answers = (count: number, answer: unknown): ChatReply[] => Array.from({ length: count }, () => modelReply(answer));

async function openEditor({ page, seeded }: FlowContext): Promise<void> {
  await page.goto(`/editor/${seeded.resumeId}`);
  await expect(page.getByTestId('editor-page')).toBeVisible();
}

async function analyseAgainstThePosting(context: FlowContext): Promise<void> {
  await openEditor(context);
  await context.page.getByTestId('editor-ai-jd-analysis').click();
  const dialog = context.page.getByTestId('jd-analysis-dialog');
  await dialog.getByTestId('jd-description').fill(jobText);
  await dialog.getByTestId('jd-start').click();
  await context.modelCalls(1);
}

const rows: SweepRow[] = [
  {
    name: 'editor chat',
    flows: { 'editor/chat/useAiChat.ts#useAiChat > runStoppablePromptStream': 'ai.chat' },
    replies: [[{ delta: '好的' }]],
    async drive(context) {
      await openEditor(context);
      await context.page.getByTestId('ai-chat-button').click();
      const input = context.page.getByTestId('ai-chat-panel').getByTestId('chat-input');
      await input.fill(`把我的微信 ${personalInfo.wechat} 写进简介`);
      await input.press('Enter');
      await context.modelCalls(1);
    },
  },
  {
    name: 'translation, one section a request',
    flows: { 'editor/ai/TranslateDialog.tsx#TranslateDialog > streamDialogPrompt': 'ai.translate' },
    replies: answers(4, {}),
    async drive(context) {
      await openEditor(context);
      await context.page.getByTestId('editor-ai-translate').click();
      const dialog = context.page.getByTestId('translate-dialog');
      await dialog.getByTestId('translate-target').selectOption('en');
      await dialog.getByTestId('translate-start').click();
      await context.modelCalls(Object.keys(sectionContent).length);
    },
  },
  {
    name: 'grammar check of every section and of the current one',
    flows: { 'editor/ai/GrammarCheckDialog.tsx#GrammarCheckDialog > runPreparedPrompt': 'ai.grammar_check' },
    replies: answers(2, { readable: '', issues: [] }),
    async drive(context) {
      await openEditor(context);
      const { page } = context;
      await page.getByTestId('editor-ai-grammar-check').click();
      const dialog = page.getByTestId('grammar-check-dialog');
      await dialog.getByTestId('grammar-start').click();
      await context.modelCalls(1);
      await expect(dialog.getByTestId('grammar-start')).toBeEnabled();
      await dialog.getByRole('button', { name: '关闭' }).first().click();
      await page.locator(`[data-section-id="${context.seeded.sectionIds.summary}"]`).first().click();
      await page.getByTestId('editor-ai-grammar-check').click();
      await dialog.getByTestId('grammar-scope').selectOption('current');
      await dialog.getByTestId('grammar-start').click();
      await context.modelCalls(2);
      const prompts = (await recordedCalls(page, 'start_ai_prompt_stream')).map((call) => (call.args.input as { prompt: string }).prompt);
      // The current scope sends the selected summary alone.
      expect(prompts.map((prompt) => prompt.includes(summaryText))).toEqual([true, true]);
      expect(prompts.map((prompt) => prompt.includes('蓝鲸科技'))).toEqual([true, false]);
    },
  },
  {
    name: 'analysis against a posting',
    flows: { 'editor/ai/JdAnalysisDialog.tsx#JdAnalysisDialog > runPreparedPrompt': 'ai.jd_analysis' },
    replies: answers(1, {}),
    async drive(context) {
      await analyseAgainstThePosting(context);
    },
  },
  {
    name: 'analysis of a resume whose context is cut',
    flows: { 'editor/ai/JdAnalysisDialog.tsx#JdAnalysisDialog > runPreparedPrompt': 'ai.jd_analysis' },
    replies: answers(1, {}),
    longResume: true,
    async drive(context) {
      await analyseAgainstThePosting(context);
      const [call] = await recordedCalls(context.page, 'start_ai_prompt_stream');
      expect((call!.args.input as { prompt: string }).prompt).toContain('[简历上下文过长，已截断]');
    },
  },
  {
    name: 'cover letter',
    flows: { 'editor/ai/CoverLetterDialog.tsx#CoverLetterDialog > runPreparedPrompt': 'ai.cover_letter' },
    replies: answers(1, { title: 'Hello', body: '尊敬的招聘团队：' }),
    async drive(context) {
      await openEditor(context);
      await context.page.getByTestId('editor-ai-cover-letter').click();
      const dialog = context.page.getByTestId('cover-letter-dialog');
      await dialog.getByTestId('cover-company').fill('蓝鲸科技');
      await dialog.getByTestId('cover-job-title').fill('后端工程师');
      await dialog.getByTestId('cover-description').fill(jobText);
      await dialog.getByTestId('cover-generate').click();
      await context.modelCalls(1);
    },
  },
  {
    name: 'tailoring dialog on a pasted posting',
    flows: {
      'editor/ai/TailorDialog.tsx#TailorDialog > parsePosting': 'jobs.parse',
      'editor/ai/TailorDialog.tsx#TailorDialog > tailorResumeToJob': 'jobs.tailor',
    },
    replies: [modelReply(parsedPosting), modelReply({ summaryPoints: [], sections: [], learningPlan: [] })],
    async drive(context) {
      await openEditor(context);
      await context.page.getByTestId('editor-ai-tailor').click();
      const dialog = context.page.getByTestId('tailor-dialog');
      await dialog.getByTestId('tailor-paste').fill(jobText);
      await dialog.getByTestId('tailor-start').click();
      await context.modelCalls(2);
    },
  },
  {
    name: 'a library posting parsed, matched and tailored',
    flows: {
      'jobs/views/JobDetailView.tsx#JobDetailView > parseJobPosting': 'jobs.parse',
      'jobs/views/JobDetailView.tsx#JobDetailView > analyzeJobMatch': 'jobs.match',
      'jobs/views/JobDetailView.tsx#JobDetailView > tailorResumeForJob': 'jobs.tailor',
    },
    replies: [modelReply(parsedPosting), modelReply(matchAnswer), modelReply({ summaryPoints: [], sections: [], learningPlan: [] })],
    async drive({ page, host, seeded, modelCalls }) {
      host.invoke('jobs_save_postings', { input: { items: [posting(1, { rawText: '' })] } });
      host.invoke('jobs_save_raw_text', { input: { jobId: 'manual:00000001', rawText: jobText, expectedRawText: null } });
      await page.goto('/jobs?tab=library');
      await page.getByTestId('jobs-library-row').click();
      const detail = page.getByTestId('job-detail');
      await detail.getByRole('button', { name: '解析公告' }).click();
      await modelCalls(1);
      await expect(detail.getByRole('button', { name: '重新解析' })).toBeVisible();
      await detail.getByRole('combobox').selectOption(seeded.resumeId);
      await expect(detail.getByText('加载中...')).toHaveCount(0);
      await detail.getByRole('button', { name: '匹配分析' }).click();
      await modelCalls(2);
      await expect(detail.getByTestId('job-match-score')).toHaveText('80');
      await detail.getByRole('button', { name: '针对岗位改写' }).click();
      await modelCalls(3);
    },
  },
  {
    name: 'a web result of the radar added to the library',
    flows: { 'jobs/views/RadarTab.tsx#RadarTab > addResultToLibrary': 'jobs.parse' },
    replies: [modelReply(parsedPosting)],
    answers: {
      jobs_fetch_ncss: { resolve: { status: 200, contentType: 'application/json', body: JSON.stringify({ flag: true, data: { list: [] } }) } },
      jobs_web_search: { resolve: { status: 200, errorCode: null, body: JSON.stringify({ results: [{ title: '后端工程师 - 蓝鲸科技', url: radarLink, snippet: jobText, rerank_score: 0.9 }] }) } },
      jobs_fetch_page: { resolve: { status: 200, contentType: 'text/html; charset=utf-8', body: `<html><head><title>后端工程师</title></head><body><div class="job-detail"><h3>职位描述</h3><p>${jobText}</p></div></body></html>`, finalUrl: radarLink } },
    },
    async drive({ page, modelCalls }) {
      await page.goto('/jobs?tab=radar');
      await page.getByRole('textbox', { name: '目标岗位，如：数据分析师' }).fill('后端工程师');
      await page.getByRole('button', { name: '搜索', exact: true }).click();
      await page.getByTestId('radar-web-card').getByRole('button', { name: '加入岗位库' }).click();
      await modelCalls(1);
    },
  },
  {
    name: 'a resume generated from the profile',
    flows: { 'ai/tasks/AiGenerateDialog.tsx#DialogBody > startGenerationTask': 'ai.resume.generate' },
    replies: answers(1, {}),
    async drive({ page, modelCalls }) {
      await page.goto('/dashboard');
      await page.getByRole('button', { name: /AI 生成/ }).click();
      const dialog = page.getByTestId('ai-generate-dialog');
      await dialog.getByTestId('generate-mode-full').click();
      await dialog.getByTestId('generate-job-title').fill('后端工程师');
      await dialog.getByTestId('generate-skills').fill('Go，Kafka');
      await dialog.getByTestId('generate-submit').click();
      await modelCalls(1);
    },
  },
  {
    name: 'a batch of resumes for library postings',
    flows: { 'views/batch/BatchGeneratePage.tsx#BatchGeneratePage > generateForPosting': 'ai.resume.generate' },
    replies: answers(1, {}),
    async drive({ page, host, modelCalls }) {
      host.invoke('jobs_save_postings', { input: { items: [posting(2, { rawText: '' })] } });
      host.invoke('jobs_save_raw_text', { input: { jobId: 'manual:00000002', rawText: jobText, expectedRawText: null } });
      host.invoke('jobs_save_parsed', { input: { jobId: 'manual:00000002', parsed: parsedPosting, rawText: jobText } });
      await page.goto('/batch-generate');
      await page.getByRole('button', { name: '全选' }).click();
      await expect(page.getByTestId('batch-run')).toHaveText('生成 1 份简历');
      await page.getByTestId('batch-run').click();
      await modelCalls(1);
    },
  },
  {
    name: 'a resume file imported from the new-resume dialog',
    flows: { 'views/dashboard/create/CreateResumeDialog.tsx#CreateResumeDialog > importResumeFile': 'ai.resume.import_md' },
    replies: answers(1, {}),
    async drive({ page, modelCalls }) {
      await page.goto('/dashboard');
      await page.getByTestId('dashboard-create').click();
      const create = page.getByRole('dialog', { name: '新建简历' });
      await create.getByRole('tab', { name: '从文件导入' }).click();
      await create.getByTestId('resume-file-input').setInputFiles({ name: '王大文.md', mimeType: 'text/markdown', buffer: Buffer.from(resumeMarkdown) });
      await create.getByTestId('create-resume-import').click();
      await modelCalls(1);
    },
  },
  {
    name: 'a resume file imported from the dashboard',
    flows: { 'views/dashboard/create/ImportResumeDialog.tsx#ImportResumeDialog > importResumeFile': 'ai.resume.import_md' },
    replies: answers(1, {}),
    async drive({ page, modelCalls }) {
      await page.goto('/dashboard');
      await page.getByRole('button', { name: /导入简历/ }).first().click();
      const dialog = page.getByRole('dialog', { name: '导入简历' });
      await dialog.getByTestId('resume-file-input').setInputFiles({ name: '王大文.md', mimeType: 'text/markdown', buffer: Buffer.from(resumeMarkdown) });
      await dialog.getByTestId('import-resume-submit').click();
      await modelCalls(1);
    },
  },
  {
    name: 'a resume file imported into the career profile',
    flows: { 'views/profile/useProfileImport.ts#useProfileImport > importProfileFile': 'ai.resume.import_md' },
    replies: answers(1, {}),
    async drive({ page, modelCalls }) {
      await page.goto('/profile');
      await expect(page.getByTestId('profile-import')).toBeEnabled();
      await page.getByTestId('profile-import-input').setInputFiles({ name: '王大文.docx', mimeType: 'application/octet-stream', buffer: await wordFile(resumeMarkdown) });
      await modelCalls(1);
    },
  },
];

// What each flow sent: the bodies of its scope, or of the row when no flow of it names the scope.
function leaksOf(row: SweepRow, bodies: { scope: string; body: string }[]): string[] {
  const flowOf = (scope: string) => Object.entries(row.flows).find(([, flowScope]) => flowScope === scope)?.[0] ?? `${row.name} (scope ${scope})`;
  return bodies.flatMap(({ scope, body }, index) => {
    const texts = [body, ...decodedStrings(JSON.parse(body))];
    return personalValues.filter((value) => texts.some((text) => text.includes(value))).map((value) => `"${value}" reached the model in ${flowOf(scope)} (request ${index + 1})`);
  });
}

// Every string of a value at any depth, member names included.
function decodedStrings(value: unknown): string[] {
  if (typeof value === 'string') return [value];
  if (Array.isArray(value)) return value.flatMap(decodedStrings);
  if (value !== null && typeof value === 'object') return Object.entries(value).flatMap(([name, member]) => [name, ...decodedStrings(member)]);
  return [];
}

async function sweep(page: Page, row: SweepRow): Promise<void> {
  const host = hostWorkspace();
  const seeded = seedWorkspace(host, row.longResume ?? false);
  const platform = await connectToPlatformDouble(host, row.replies);
  const commands = modelCommands();
  const runs = { started: 0, ended: 0 };
  let requests: PlatformRequest[];
  try {
    await relayToHost(page, host, (command, args) => {
      if (!commands.includes(command)) return undefined;
      runs.started += 1;
      const ended = () => (runs.ended += 1);
      if (command.endsWith('_stream')) return hostStream(host, page, command, args, ended);
      return new Promise((done, fail) =>
        execFile(qvInvoke, [command, JSON.stringify(args)], { env: host.env, maxBuffer: 64 * 1024 * 1024 }, (error, stdout) => (error ? fail(new Error(stdout.trim() || error.message)) : done(JSON.parse(stdout)))),
      ).finally(ended);
    });
    await installBridgeDouble(page, {
      answers: {
        get_bootstrap_context: { resolve: desktopBootstrap },
        platform_account: { resolve: accountSnapshot({ deviceStatus: 1 }) },
        list_skills: { resolve: [] },
        get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 1 } },
        // The editor's preview would print every resume in a browser; no flow needs it.
        generate_pdf_preview: { hold: true },
        ...row.answers,
      },
      relayed: 'unanswered',
      settings: settingsDocument(),
    });
    await page.setViewportSize({ width: 1400, height: 900 });
    const modelCalls = (count: number) =>
      untilHostWorkDone(host.work, async () => runs.started >= count && runs.ended === runs.started, `${row.name}: waiting for ${count} model requests`);
    await row.drive({ page, host, seeded, modelCalls });
  } finally {
    requests = await platform.stop();
  }
  const bodies = requests.filter((request) => request.path === '/v1/ai/chat').map((request) => ({ scope: String((JSON.parse(request.body) as { scope?: unknown }).scope), body: request.body }));
  for (const [flow, scope] of Object.entries(row.flows)) expect(bodies.map((body) => body.scope), `${flow} sent nothing with the scope ${scope}`).toContain(scope);
  expect(leaksOf(row, bodies)).toEqual([]);
}

test('a new component or hook that reaches a model, however it names the sender, is a flow of its own', async () => {
  const root = mkdtempSync(join(tmpdir(), 'qv-flows-'));
  const files: Record<string, string> = {
    'commands.cpp': 'CommandRow{"start_ai_prompt_stream", kSync, kPage, kUi,\n handler<&ai::start_ai_prompt_stream, StateArg>},\nCommandRow{"list_documents", kSync, kPage, kUi, handler<&documents::list_documents>},',
    'ui/desktop/client.ts': "export const startAiPromptStream = (input: object) => invokeCommand('start_ai_prompt_stream', { input });\nexport const listDocuments = () => invokeCommand('list_documents');",
    'ui/desktop/aiStream.ts': 'export async function runPrompt(input: object) { return startAiPromptStream(input); }',
    'ui/feature/NewDialog.tsx': 'export function NewDialog() { const go = () => runPrompt({}); return <button onClick={go} />; }',
    'ui/feature/useService.ts': 'export function useService() { return { start: runPrompt }; }',
    'ui/feature/Lazy.tsx': "export const Lazy = () => <button onClick={async () => (await import('../desktop/aiStream')).runPrompt({})} />;",
    'ui/feature/Renamed.tsx': "import { runPrompt as ask } from '../desktop/aiStream';\nexport function Renamed() { return <button onClick={() => ask({})} />; }",
    'ui/feature/onLoad.ts': "window.addEventListener('focus', () => void runPrompt({}));",
    'ui/feature/List.tsx': 'export function List() { void listDocuments(); return null; }',
    'ui/feature/NewDialog.test.tsx': 'test("x", () => runPrompt({}));',
  };
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
  const flows = await aiFlows({ ui: join(root, 'ui'), commandTable: join(root, 'commands.cpp') });
  expect(flows.map((flow) => flow.id)).toEqual([
    'feature/Lazy.tsx#Lazy > runPrompt',
    'feature/NewDialog.tsx#NewDialog > runPrompt',
    'feature/onLoad.ts#(module code) > runPrompt',
    'feature/Renamed.tsx#Renamed > runPrompt',
    'feature/useService.ts#useService > runPrompt',
  ]);
  expect(flows[0]!.path).toEqual(['Lazy', 'runPrompt', 'startAiPromptStream']);
});

test('every way the interface reaches a model is swept', async () => {
  const flows = await aiFlows();
  console.log(`AI flows of the interface:\n${flows.map((flow) => `  ${flow.id}\n      ${flow.path.join(' > ')}`).join('\n')}`);
  const swept = rows.flatMap((row) => Object.keys(row.flows));
  expect(
    flows.map((flow) => flow.id).filter((id) => !swept.includes(id)),
    'AI flows no sweep row drives',
  ).toEqual([]);
  expect(
    swept.filter((id) => !flows.some((flow) => flow.id === id)),
    'sweep rows naming a flow the interface no longer has',
  ).toEqual([]);
});

for (const row of rows) {
  test(`no personal value reaches the model: ${row.name}`, async ({ page }) => {
    await sweep(page, row);
  });
}

// Importing resume files from the dashboard against the real host: Markdown and Word through the
// streamed parse (its model answers from the platform double), a text PDF and pictures through the
// prompt stream, JSON without a model; the size check, the vision hints, cancelling, and the host's
// own failure shown as it comes; and a resume exported to Markdown and imported again, field by field.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import JSZip from 'jszip';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost, type HostWorkspace, type StoredDocument } from './hostRelay';
import { tinyPng } from './resumeFixtures';
import { streamRelay, type StreamScript } from './importStreams';
import { connectToPlatformDouble, modelReply } from './platformSession';
import { resumeToMarkdown } from '../../ui/src/export/markdown';
import { toResume, type DocumentRecord } from '../../ui/src/records/document';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';
import { everyFieldResume, modelAnswerFor, roundTripLosses } from '../../ui/src/testing/resumeRoundTrip';

const hostCommands = ['list_documents', 'get_document', 'import_document', 'save_document', 'get_career_profile', 'save_career_profile', 'cancel_ai_stream', 'jobs_list_library', 'start_ai_prompt_stream', 'parse_markdown_resume_stream'];

async function openDashboard(page: Page, host: HostWorkspace, script: StreamScript, settings = settingsDocument({ privacy: { maskEnabled: false } })) {
  const relay = streamRelay(page, host, script);
  await relayToHost(page, host, relay.intercept);
  await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap } }, relayed: hostCommands, settings });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto('/dashboard');
  await expect(page.getByTestId('dashboard-page')).toBeVisible();
  return relay;
}

// The resume JSON as the model answers the host's parser prompt, one for each file; the host
// turns it into the document the interface imports.
const markdownAnswer = { personalInfo: { fullName: '王芳', email: 'wangfang@example.com' }, skills: [{ name: '数据', skills: ['SQL'] }] };
const wordAnswer = {
  personalInfo: { fullName: '王芳', jobTitle: '产品经理' },
  summary: '产品经理，五年经验。',
  workExperience: [{ company: '某科技公司', position: '产品经理', startDate: '2019-01', endDate: '2024-12' }],
};
const markdownText = '# 王芳\n\n## 工作经历\n某科技公司 产品经理';
// The Word file below as the interface reads it into Markdown.
const wordText = '## 王芳\n产品经理，五年经验。\n### 工作经历：\n某科技公司 产品经理 2019-2024，负责增长。';

const modelAnswer = '```json\n{"personalInfo":{"fullName":"李雷","phone":"13800000000"},"skills":["Go","SQL"],"summary":"十年后端经验';

async function wordFile(): Promise<Buffer> {
  const zip = new JSZip();
  const run = (text: string, size: number, bold = false) => `<w:p><w:r><w:rPr>${bold ? '<w:b/>' : ''}<w:sz w:val="${size}"/></w:rPr><w:t>${text}</w:t></w:r></w:p>`;
  zip.file(
    'word/document.xml',
    `<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>${run('王芳', 36, true)}${run('产品经理，五年经验。', 21)}${run('工作经历：', 24, true)}${run('某科技公司 产品经理 2019-2024，负责增长。', 21)}</w:body></w:document>`,
  );
  return zip.generateAsync({ type: 'nodebuffer' });
}

function storedAt(page: Page, host: HostWorkspace): StoredDocument {
  return host.invoke('get_document', { documentId: page.url().split('/editor/')[1] }) as StoredDocument;
}

// Imports a Markdown file from the new-resume dialog and waits for the editor it opens.
async function importMarkdownFromCreateDialog(page: Page, name: string, text: string) {
  await page.getByTestId('dashboard-create').click();
  const create = page.getByRole('dialog', { name: '新建简历' });
  await create.getByRole('tab', { name: '从文件导入' }).click();
  await create.getByTestId('resume-file-input').setInputFiles({ name, mimeType: 'text/markdown', buffer: Buffer.from(text) });
  await create.getByTestId('create-resume-import').click();
  await expect(page).toHaveURL(/\/editor\/[^/]+$/);
}

test('Markdown and Word files import through the host parse and open the editor with the locale', async ({ page }) => {
  const host = hostWorkspace();
  const platform = await connectToPlatformDouble(host, [modelReply(markdownAnswer), modelReply(wordAnswer)]);
  try {
    await openDashboard(page, host, { answer: () => 'host' });

    await importMarkdownFromCreateDialog(page, '王芳简历.md', markdownText);
    const fromMarkdown = storedAt(page, host);
    expect(fromMarkdown).toMatchObject({ title: '王芳', language: 'zh', sections: [{ sectionType: 'personal_info' }, { sectionType: 'skills', title: '专业技能' }] });
    expect(JSON.parse(fromMarkdown.sections[1].contentJson).categories.map((category: { skills: string[] }) => category.skills)).toEqual([['SQL']]);

    await page.goto('/dashboard');
    await page.getByRole('button', { name: /导入简历/ }).first().click();
    const dialog = page.getByRole('dialog', { name: '导入简历' });
    await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'cv.docx', mimeType: 'application/octet-stream', buffer: await wordFile() });
    await dialog.getByTestId('import-resume-submit').click();
    await expect(page).toHaveURL(/\/editor\/[^/]+$/);
    const fromWord = storedAt(page, host);
    expect(fromWord.language).toBe('zh');
    expect(fromWord.sections.map((section) => section.title)).toEqual(['个人信息', '个人简介', '工作经历']);
    const parses = await recordedCalls(page, 'parse_markdown_resume_stream');
    expect((parses[0].args.input as { content: string }).content).toBe(wordText);

    // Each file went once through the relay, under the parser's prompt with the file's text.
    const chats = (await platform.stop()).filter((request) => request.path === '/v1/ai/chat').map((request) => JSON.parse(request.body) as { scope: string; messages: { role: string; content: string }[] });
    expect(chats.map((body) => body.scope)).toEqual(['ai.resume.import_md', 'ai.resume.import_md']);
    for (const [index, text] of [markdownText, wordText].entries()) {
      const [system, user, ...rest] = chats[index].messages;
      expect(rest).toEqual([]);
      expect(system.role).toBe('system');
      expect(system.content).toMatch(/^You are a resume parser\. Extract ALL information from the Markdown resume into the EXACT JSON schema below\.\n/);
      expect(system.content).toMatch(/- Always include every array key from the schema even when you have no data: use \[\] instead of omitting the key\.$/);
      expect(user.role).toBe('user');
      expect(user.content).toContain(`\n---\n${text}\n---`);
    }
  } finally {
    await platform.stop().catch(() => undefined);
  }
});

// The whole way back: a stored resume with a value in every field exported to Markdown, the file
// imported through the host's parse, the model's answer (from the platform double) the schema's
// JSON of what that Markdown says. Each field the export drops, the prompt's schema has no place
// for, or the import loses is named.
test('a resume exported to Markdown and imported again keeps every field, ids aside', async ({ page }) => {
  const original = everyFieldResume();
  const sharedSchema = JSON.parse(readFileSync(resolve('../shell/resume_answer_schema.json'), 'utf8')) as Record<string, unknown>;
  const host = hostWorkspace();
  // Masked, the model would see placeholders where the export wrote the values.
  host.invoke('update_privacy_settings', { input: { maskEnabled: false } });
  const titles: Record<string, string> = { personal_info: '个人信息', summary: '个人简介', work_experience: '工作经历', education: '教育背景', skills: '专业技能', projects: '项目经历', certifications: '资格证书', languages: '语言能力' };
  const stored = host.invoke('import_document', {
    input: { title: 'fullName of me', template: 'classic', language: 'zh', targetJobTitle: null, targetCompany: null, sections: original.map((section) => ({ ...section, title: titles[section.sectionType] })) },
  }) as DocumentRecord;
  const markdown = resumeToMarkdown(toResume(host.invoke('get_document', { documentId: stored.id }) as DocumentRecord));
  const platform = await connectToPlatformDouble(host, [modelReply(modelAnswerFor(original, sharedSchema))]);
  try {
    await openDashboard(page, host, { answer: () => 'host' });
    await importMarkdownFromCreateDialog(page, 'exported.md', markdown);
    const imported = storedAt(page, host);
    expect(imported.id).not.toBe(stored.id);

    const [chat] = (await platform.stop()).filter((request) => request.path === '/v1/ai/chat');
    const [system, user] = (JSON.parse(chat.body) as { messages: { content: string }[] }).messages;
    const schemaLine = system.content.split('\n')[system.content.split('\n').indexOf('REQUIRED JSON SCHEMA:') + 1];
    const losses = roundTripLosses(original, {
      exported: user.content,
      schema: JSON.parse(schemaLine) as Record<string, unknown>,
      imported: imported.sections.map((section) => ({ sectionType: section.sectionType, content: JSON.parse(section.contentJson) as Record<string, unknown> })),
    });
    expect(losses).toEqual([]);
    expect(imported.sections.map((section) => [section.sectionType, section.title])).toEqual(original.map((section) => [section.sectionType, titles[section.sectionType]]));
  } finally {
    await platform.stop().catch(() => undefined);
  }
});

// A Word file as a document converter writes it from Markdown: heading styles named in
// styles.xml, bullets through numbering.xml, and a table.
async function convertedWordFile(): Promise<Buffer> {
  const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
  const p = (text: string, properties = '') => `<w:p>${properties ? `<w:pPr>${properties}</w:pPr>` : ''}<w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;
  const heading = (level: number) => `<w:pStyle w:val="Heading${level}"/>`;
  const bullet = '<w:pStyle w:val="Compact"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1001"/></w:numPr>';
  const cell = (text: string) => `<w:tc><w:tcPr/>${p(text, '<w:pStyle w:val="Compact"/>')}</w:tc>`;
  const row = (...cells: string[]) => `<w:tr>${cells.map(cell).join('')}</w:tr>`;
  const zip = new JSZip();
  zip.file(
    'word/document.xml',
    `<?xml version="1.0" encoding="UTF-8"?><w:document ${W}><w:body>${p('王芳 Wang Fang', heading(1))}${p('工作经历 Experience', heading(2))}${p('某科技公司 · 产品经理', heading(3))}${p('负责增长产品。')}${p('上线会员体系', bullet)}${p('Grew revenue by 30%', bullet)}${p('教育背景', heading(2))}<w:tbl><w:tblPr/>${row('时间', '学校', '专业')}${row('2015-2019', '复旦大学', '计算机')}</w:tbl></w:body></w:document>`,
  );
  zip.file(
    'word/styles.xml',
    `<w:styles ${W}>${[1, 2, 3].map((level) => `<w:style w:type="paragraph" w:styleId="Heading${level}"><w:name w:val="heading ${level}"/><w:basedOn w:val="Normal"/></w:style>`).join('')}<w:style w:type="paragraph" w:styleId="Compact"><w:name w:val="Compact"/></w:style></w:styles>`,
  );
  zip.file('word/numbering.xml', `<w:numbering ${W}><w:abstractNum w:abstractNumId="990"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum><w:num w:numId="1001"><w:abstractNumId w:val="990"/></w:num></w:numbering>`);
  return zip.generateAsync({ type: 'nodebuffer' });
}

test('a converted Word file reaches the model with its headings, bullets and table rows; a Chinese Markdown resume prints "至今"', async ({ page }) => {
  const host = hostWorkspace();
  const current = { personalInfo: { fullName: '王芳' }, workExperience: [{ company: '某科技公司', position: '产品经理', startDate: '2021-03', endDate: '', current: true, highlights: ['上线会员体系'] }] };
  const platform = await connectToPlatformDouble(host, [modelReply(wordAnswer), modelReply(current)]);
  try {
    await openDashboard(page, host, { answer: () => 'host' });
    await page.getByRole('button', { name: /导入简历/ }).first().click();
    const dialog = page.getByRole('dialog', { name: '导入简历' });
    await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'converted.docx', mimeType: 'application/octet-stream', buffer: await convertedWordFile() });
    await dialog.getByTestId('import-resume-submit').click();
    await expect(page).toHaveURL(/\/editor\/[^/]+$/);

    await page.goto('/dashboard');
    await page.getByRole('button', { name: /导入简历/ }).first().click();
    await dialog.getByTestId('resume-file-input').setInputFiles({ name: '王芳.md', mimeType: 'text/markdown', buffer: Buffer.from('# 王芳\n\n## 工作经历\n某科技公司 产品经理 2021.03 至今') });
    await dialog.getByTestId('import-resume-submit').click();
    await expect(page).toHaveURL(/\/editor\/[^/]+$/);
    expect(storedAt(page, host).language).toBe('zh');
    const sheet = page.getByTestId('preview-sheet');
    await expect(sheet).toContainText('至今');
    await expect(sheet).not.toContainText('Present');

    const [fromWord] = (await platform.stop()).filter((request) => request.path === '/v1/ai/chat').map((request) => JSON.parse(request.body) as { messages: { role: string; content: string }[] });
    const user = fromWord.messages.find((message) => message.role === 'user')!.content;
    expect(user).toContain('\n---\n# 王芳 Wang Fang\n## 工作经历 Experience\n### 某科技公司 · 产品经理\n负责增长产品。\n- 上线会员体系\n- Grew revenue by 30%\n## 教育背景\n时间 | 学校 | 专业\n2015-2019 | 复旦大学 | 计算机\n---');
  } finally {
    await platform.stop().catch(() => undefined);
  }
});

test('a text PDF goes to the model as text; pictures name the vision model and ask first while masking is on', async ({ page, context }) => {
  const host = hostWorkspace();
  await openDashboard(page, host, { answer: () => ({ text: modelAnswer }) }, settingsDocument({ privacy: { maskEnabled: true } }));
  const printer = await context.newPage();
  await printer.setContent(`<p>李雷 · 后端工程师 · 13800000000</p><p>${'负责支付系统的设计与开发，主导服务拆分和性能优化。'.repeat(12)}</p>`);
  const pdf = await printer.pdf({ format: 'A4' });
  await printer.close();

  await page.getByTestId('dashboard-create').click();
  const create = page.getByRole('dialog', { name: '新建简历' });
  await create.getByRole('tab', { name: '从文件导入' }).click();
  await create.screenshot({ path: '../build/ui-import-create-idle.png' });
  await create.getByTestId('resume-file-input').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: tinyPng });
  await expect(create.getByTestId('file-hint')).toHaveText('将使用视觉模型「vendrasi」解析图片简历。');
  await create.getByTestId('create-resume-import').click();
  const ask = page.getByRole('alertdialog');
  await expect(ask).toContainText('图片和扫描版 PDF 的页面无法脱敏');
  await ask.getByRole('button', { name: '取消' }).click();
  await expect(create.getByTestId('create-resume-import')).toBeEnabled();
  expect(await recordedCalls(page, 'start_ai_prompt_stream')).toEqual([]);

  await create.getByTestId('resume-file-input').setInputFiles({ name: 'CV.PDF', mimeType: 'application/pdf', buffer: pdf });
  await expect(create.getByTestId('file-hint')).toHaveText('文本 PDF 会直接提取文字；如果是扫描版 PDF，则需要在设置里配置“简历导入视觉模型”。');
  await create.getByTestId('create-resume-import').click();
  // The answer stops mid-way: the user is told before the part that was read is stored.
  const cut = page.getByRole('alertdialog');
  await expect(cut).toContainText('AI 的回答在结束前被截断');
  expect(host.invoke('list_documents', {})).toEqual([]);
  await cut.getByRole('button', { name: '导入已读到的部分' }).click();
  await expect(page).toHaveURL(/\/editor\/[^/]+$/);
  const [sent] = (await recordedCalls(page, 'start_ai_prompt_stream')).map((call) => call.args.input as { prompt: string; images: string[]; scenario: string });
  expect(sent.images).toEqual([]);
  expect(sent.scenario).toBe('resume-import');
  expect(sent.prompt).toContain('负责支付系统的设计与开发');
  const stored = storedAt(page, host);
  expect(stored).toMatchObject({ title: '李雷', language: 'zh' });
  expect(stored.sections.map((section) => section.title)).toEqual(['个人信息', '个人简介', '技能特长']);
});

test('a scanned PDF is rendered page by page and sent as pictures once the user agrees', async ({ page, context }) => {
  const host = hostWorkspace();
  await openDashboard(page, host, { answer: () => ({ text: '{"personalInfo":{"fullName":"韩梅梅"}}' }) }, settingsDocument({ privacy: { maskEnabled: true } }));
  const printer = await context.newPage();
  // Text drawn into a picture: the PDF holds no text layer, as a scan does.
  await printer.setContent('<canvas id="scan" width="600" height="300"></canvas><div style="break-before: page"><canvas id="scan2" width="600" height="300"></canvas></div>');
  await printer.evaluate(() => {
    for (const id of ['scan', 'scan2']) {
      const context = (document.getElementById(id) as HTMLCanvasElement).getContext('2d')!;
      context.font = '32px sans-serif';
      context.fillText('韩梅梅 · 数据分析师', 20, 60);
    }
  });
  const scanned = await printer.pdf({ format: 'A4' });
  await printer.close();

  await page.getByRole('button', { name: /导入简历/ }).first().click();
  const dialog = page.getByRole('dialog', { name: '导入简历' });
  await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'scan.pdf', mimeType: 'application/pdf', buffer: scanned });
  await dialog.getByTestId('import-resume-submit').click();
  const ask = page.getByRole('alertdialog');
  await expect(ask).toContainText('无法脱敏');
  await ask.getByRole('button', { name: '仍然发送' }).click();
  await expect(page).toHaveURL(/\/editor\/[^/]+$/);
  const [sent] = (await recordedCalls(page, 'start_ai_prompt_stream')).map((call) => call.args.input as { prompt: string; images: string[] });
  expect(sent.prompt).toBe('Extract all resume information from these resume page images. Use the EXACT JSON schema from the system prompt.');
  expect(sent.images).toHaveLength(2);
  expect(sent.images.every((image) => image.startsWith('data:image/png;base64,'))).toBe(true);
  expect(storedAt(page, host).title).toBe('韩梅梅');
});

test('a file over 10 MiB is refused and the chosen file stays; the host failure is shown as it comes', async ({ page }) => {
  const host = hostWorkspace();
  await openDashboard(page, host, { answer: () => 'host' });
  await page.getByRole('button', { name: /导入简历/ }).first().click();
  const dialog = page.getByRole('dialog', { name: '导入简历' });
  await dialog.screenshot({ path: '../build/ui-import-dialog-idle.png' });
  await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'cv.md', mimeType: 'text/markdown', buffer: Buffer.from('# 王芳\n\n产品经理，五年经验，负责增长与数据分析。') });
  await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'big.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(10_485_761) });
  await expect(dialog.getByRole('alert')).toHaveText('文件过大。最大支持 10MB。');
  await expect(dialog.getByTestId('resume-file-name')).toHaveText('cv.md');

  await dialog.getByTestId('import-resume-submit').click();
  // No platform device here: the host refuses, and its message reaches the step panel and the dialog.
  await expect(dialog.getByTestId('import-error')).toContainText('设备身份待恢复');
  await dialog.screenshot({ path: '../build/ui-import-dialog-failed.png' });
  expect(host.invoke('list_documents', { origin: null })).toEqual([]);

  await dialog.getByTestId('import-resume-cancel').click();
  await page.getByTestId('dashboard-create').click();
  const create = page.getByRole('dialog', { name: '新建简历' });
  await create.getByRole('tab', { name: '从文件导入' }).click();
  await create.getByTestId('resume-file-input').setInputFiles({ name: 'cv.md', mimeType: 'text/markdown', buffer: Buffer.from('# 王芳\n\n产品经理') });
  await create.getByTestId('create-resume-import').click();
  await expect(create.getByTestId('import-error')).toHaveText('内容太短，不像是一份完整的简历。');
  await create.screenshot({ path: '../build/ui-import-create-failed.png' });
});

test('the import dialog shows the JSON steps; closed by the backdrop, its import still opens the resume', async ({ page }) => {
  const host = hostWorkspace();
  const relay = await openDashboard(page, host, { answer: () => 'hold' });
  const exported = { title: '导出的简历', template: 'modern', language: 'zh', sections: [{ sectionType: 'personal_info', title: '个人信息', sortOrder: 0, visible: true, content: { fullName: '韩梅梅' } }] };
  await page.getByRole('button', { name: /导入简历/ }).first().click();
  const dialog = page.getByRole('dialog', { name: '导入简历' });
  await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'resume.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(exported)) });
  relay.hold('list_documents');
  await dialog.getByTestId('import-resume-submit').click();

  const steps = dialog.getByTestId('ai-task-step');
  await expect(steps).toHaveCount(4);
  expect(await steps.evaluateAll((items) => items.map((item) => [item.getAttribute('data-step-id'), item.getAttribute('data-status')]))).toEqual([
    ['validating', 'completed'],
    ['model', 'skipped'],
    ['parsing', 'completed'],
    ['saving', 'running'],
  ]);
  await expect(steps.nth(1)).toContainText('正在校验并导入 JSON 文件，此格式无需 AI 解析。');
  await page.getByTestId('dialog-backdrop').click({ position: { x: 5, y: 5 } });
  await expect(dialog).toBeHidden();
  relay.release('list_documents');
  await expect(page).toHaveURL(/\/editor\/[^/]+$/);
  expect(storedAt(page, host)).toMatchObject({ title: '导出的简历', template: 'modern' });
});

test('Cancel stops a running import in either dialog: the stream is cancelled and nothing is stored', async ({ page }) => {
  const host = hostWorkspace();
  await openDashboard(page, host, { answer: () => 'hold' });
  const runs = [
    { open: () => page.getByTestId('dashboard-create').click(), name: '新建简历', tab: true, submit: 'create-resume-import', cancel: 'create-resume-cancel', shot: 'create' },
    { open: () => page.getByRole('button', { name: /导入简历/ }).first().click(), name: '导入简历', tab: false, submit: 'import-resume-submit', cancel: 'import-resume-cancel', shot: 'dialog' },
  ];
  for (const [index, run] of runs.entries()) {
    await run.open();
    const dialog = page.getByRole('dialog', { name: run.name });
    if (run.tab) await dialog.getByRole('tab', { name: '从文件导入' }).click();
    await dialog.getByTestId('resume-file-input').setInputFiles({ name: 'photo.jpg', mimeType: 'image/jpeg', buffer: tinyPng });
    await dialog.getByTestId(run.submit).click();
    await expect(dialog.getByTestId('import-progress-card')).toHaveAttribute('data-stage', 'parsing');
    await dialog.screenshot({ path: `../build/ui-import-${run.shot}-running.png` });
    await dialog.getByTestId(run.cancel).click();
    const started = (await recordedCalls(page, 'start_ai_prompt_stream')).map((call) => (call.args.input as { requestId: string }).requestId);
    await expect.poll(async () => (await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args.requestId)).toEqual(started.slice(0, index + 1));
    // The dialog waits for the stream's end, as the host reports it once it has stopped the model.
    await expect(dialog).toBeVisible();
    await page.evaluate((event) => window.__bridgeDouble.emit('desktop://ai-stream', event), aiStreamEvent(started[index]!, 'error', { errorMessage: 'Request cancelled by user.' }));
    await expect(dialog).toBeHidden();
  }
  expect(host.invoke('list_documents', { origin: null })).toEqual([]);
  await expect(page).toHaveURL(/\/dashboard$/);
});

// The Word reader in the browser on files made here the way Word and people make them: text
// boxes stored as a shape and as its older copy, a table inside a table, tabs and breaks, and
// files that only claim to be what they are named (a zip that unpacks to far more than a resume,
// a PDF renamed .docx and the reverse, a locked PDF). What reaches the model is each text once, in reading order; the rest is refused in
// words the user can act on, without the model being asked.
import JSZip from 'jszip';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" xmlns:v="urn:schemas-microsoft-com:vml"';
const text = (value: string) => `<w:r><w:t xml:space="preserve">${value}</w:t></w:r>`;
const para = (...runs: string[]) => `<w:p>${runs.join('')}</w:p>`;
const box = (...lines: string[]) => {
  const content = `<w:txbxContent>${lines.map((line) => para(text(line))).join('')}</w:txbxContent>`;
  return `<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wps:wsp><wps:txbx>${content}</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>${content}</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>`;
};
const cell = (...content: string[]) => `<w:tc><w:tcPr/>${content.join('')}</w:tc>`;

async function wordFile(body: string, compression: 'STORE' | 'DEFLATE' = 'DEFLATE'): Promise<Buffer> {
  const zip = new JSZip();
  zip.file('word/document.xml', `<?xml version="1.0" encoding="UTF-8"?><w:document ${W}><w:body>${body}</w:body></w:document>`);
  return zip.generateAsync({ type: 'nodebuffer', compression, compressionOptions: { level: 9 } });
}

const laidOut = () =>
  wordFile(
    [
      para(text('李明')),
      para(box('求职意向：后端开发', '电话：13800000000')),
      para('<w:pPr><w:tabs><w:tab w:val="left" w:pos="4200"/></w:tabs></w:pPr>', '<w:r><w:t>PHP(Advanced)</w:t><w:tab/><w:t>Golang(Advanced)</w:t></w:r>'),
      para('<w:r><w:t>第一行</w:t><w:br/><w:t>第二行</w:t></w:r>'),
      `<w:tbl><w:tr>${cell(para(text('技能')))}${cell(`<w:tbl><w:tr>${cell(para(text('Go')))}${cell(para(text('SQL')))}</w:tr></w:tbl>`, para(box('熟练')))}</w:tr></w:tbl>`,
      para(text('教育背景')),
    ].join(''),
  );

async function openProfile(page: Page) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_career_profile: { resolve: { version: 1, basics: { fullName: '李明' }, modules: [], updatedAtEpochMs: 0 } },
      start_ai_prompt_stream: { hold: true },
    },
    settings: settingsDocument({ privacy: { maskEnabled: false } }),
  });
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.goto('/profile');
  await expect(page.getByTestId('profile-import')).toBeEnabled();
}

test('a Word file laid out with text boxes, tables, tabs and breaks reaches the model each text once, in order', async ({ page }) => {
  await openProfile(page);
  // The package is unpacked by a worker, off the page's thread.
  const workers: string[] = [];
  page.on('worker', (worker) => workers.push(worker.url()));
  await page.getByTestId('profile-import-input').setInputFiles({ name: '李明.docx', mimeType: 'application/octet-stream', buffer: await laidOut() });
  await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBe(1);
  const [call] = await recordedCalls(page, 'start_ai_prompt_stream');
  const { prompt } = call.args.input as { prompt: string };
  expect(workers.some((url) => url.includes('docxUnpack'))).toBe(true);
  expect(prompt.split('\n---\n')[1]).toBe('李明\n求职意向：后端开发\n电话：13800000000\nPHP(Advanced)\tGolang(Advanced)\n第一行\n第二行\n技能 | Go | SQL 熟练\n教育背景\n---');
});

test('files that only claim to be Word are refused in words, before the model is asked', async ({ page }) => {
  await openProfile(page);
  // 80 MB of text that deflates to well under a megabyte.
  const bomb = await wordFile(para(`<w:r><w:t>${'0'.repeat(80 * 1024 * 1024)}</w:t></w:r>`));
  expect(bomb.length).toBeLessThan(1024 * 1024);
  const files = [
    { name: 'bomb.docx', buffer: bomb, message: '这个 Word 文件解压后过大（单个部分超过 8MB 或全部内容超过 64MB），不像是一份简历，已停止读取。' },
    { name: 'renamed.docx', buffer: Buffer.from('%PDF-1.7\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n'), message: '这个文件不是 Word（.docx）文件，可能只是改了扩展名或已经损坏。请用 Word 打开后另存为 .docx 再导入。' },
  ];
  for (const file of files) {
    await page.getByTestId('profile-import-input').setInputFiles({ name: file.name, mimeType: 'application/octet-stream', buffer: file.buffer });
    await expect(page.getByTestId('profile-import-error')).toContainText(file.message);
  }
  expect(await recordedCalls(page, 'start_ai_prompt_stream')).toEqual([]);
});

// A PDF under the standard security handler whose keys no empty password opens.
function lockedPdf(): Buffer {
  const key = 'ab'.repeat(32);
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>',
    `<< /Filter /Standard /V 1 /R 2 /O <${key}> /U <${key}> /P -4 >>`,
  ];
  let body = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((object, index) => {
    offsets.push(body.length);
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('')}`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Encrypt 4 0 R /ID [<${'01'.repeat(16)}><${'01'.repeat(16)}>] >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

test('a password-protected PDF and a Word file renamed .pdf are refused in words', async ({ page }) => {
  await openProfile(page);
  const files = [
    { name: 'locked.pdf', buffer: lockedPdf(), message: '这个 PDF 设置了打开密码，无法读取。请去掉密码后再导入。' },
    { name: 'word.pdf', buffer: await laidOut(), message: '这个文件不是 PDF 文件，可能只是改了扩展名或已经损坏。' },
  ];
  for (const file of files) {
    await page.getByTestId('profile-import-input').setInputFiles({ name: file.name, mimeType: 'application/pdf', buffer: file.buffer });
    await expect(page.getByTestId('profile-import-error')).toContainText(file.message);
  }
  expect(await recordedCalls(page, 'start_ai_prompt_stream')).toEqual([]);
});

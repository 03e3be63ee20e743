// The export dialog in the built interface, with the real host printing: the bridge double
// relays the PDF command to build/qv-invoke against a temporary workspace and records the
// export writes.
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostEnvironment, hostWorkTestLimitMs, settledAttribute, type HostWork } from './hostRelay';
import { documentRecord, documentSummary, type SectionFixture } from './resumeFixtures';

// One print at a time: each is a browser run that the host stops after 30 s.
test.describe.configure({ mode: 'default' });

const qvInvoke = resolve('../build/qv-invoke');
const expectedDir = resolve('../e2e/browser/expected');

interface PrintLog {
  pageCounts: number[];
  seconds: number[];
  work: HostWork;
}

const newPrintLog = (): PrintLog => ({ pageCounts: [], seconds: [], work: { running: 0, ended: 0 } });

function pdfPages(bytes: number[]): number {
  const dir = mkdtempSync(join(tmpdir(), 'qv-pdf-'));
  const file = join(dir, 'page.pdf');
  writeFileSync(file, Buffer.from(bytes));
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  return Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
}

function pdfInfo(bytes: number[]): string {
  const dir = mkdtempSync(join(tmpdir(), 'qv-pdf-'));
  const file = join(dir, 'export.pdf');
  writeFileSync(file, Buffer.from(bytes));
  return execFileSync('pdfinfo', [file], { encoding: 'utf8' });
}

// How far down the page the lowest line of text ends, as a share of the page height.
function lowestTextShare(bytes: number[]): number {
  const dir = mkdtempSync(join(tmpdir(), 'qv-pdf-'));
  const file = join(dir, 'page.pdf');
  writeFileSync(file, Buffer.from(bytes));
  const layout = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const pageHeight = Number(/<page width="[\d.]+" height="([\d.]+)">/.exec(layout)![1]);
  const bottoms = [...layout.matchAll(/<word [^>]*yMax="([\d.]+)"/g)].map((match) => Number(match[1]));
  return Math.max(...bottoms) / pageHeight;
}

// Runs the host's own PDF command; `paper` stands for a printer that ignores the page's A4.
async function relayToHost(page: Page, log: PrintLog, paper: 'A4' | 'letter' = 'A4') {
  const home = mkdtempSync(join(tmpdir(), 'qv-host-'));
  const env = hostEnvironment(home);
  await page.exposeFunction('__bridgeRelay', (command: string, args: Record<string, unknown>) => {
    const html = String(args.html).replaceAll('size: A4', `size: ${paper}`);
    const started = Date.now();
    log.work.running += 1;
    return new Promise((done, fail) => {
      execFile(qvInvoke, [command, JSON.stringify({ html })], { env, maxBuffer: 256 * 1024 * 1024 }, (error, stdout, stderr) => {
        log.work.running -= 1;
        log.work.ended += 1;
        if (error) return fail(new Error((stdout || stderr || error.message).trim()));
        const receipt = JSON.parse(stdout) as { bytes: number[] };
        log.pageCounts.push(pdfPages(receipt.bytes));
        log.seconds.push((Date.now() - started) / 1000);
        done(receipt);
      });
    });
  });
}

async function openEditor(page: Page, title: string, sections: SectionFixture[], log: PrintLog, paper: 'A4' | 'letter' = 'A4') {
  await relayToHost(page, log, paper);
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_document: { resolve: documentRecord(documentSummary('doc-1', title, Date.parse('2026-03-01T08:00:00Z')), sections) },
      save_document: { resolve: null },
      'plugin:dialog|save': { resolve: '/exports/chosen' },
      write_export_file: { resolve: { outputPath: '/exports/chosen.written' } },
    },
    relayed: ['generate_pdf_preview'],
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto('/editor/doc-1');
  await expect(page.getByTestId('editor-page')).toBeVisible();
}

// The preview's print and an export print on the host: the waits follow its work.
const previewPrinted = (page: Page, log: PrintLog) => settledAttribute(log.work, page.getByTestId('print-status'), 'data-phase', ['current', 'failed']);
const exportEnded = (dialog: Locator, log: PrintLog) => settledAttribute(log.work, dialog.getByTestId('export-status'), 'data-status', ['success', 'error', 'cancelled']);

async function exportAs(page: Page, log: PrintLog, format: string, options: { anonymize?: boolean } = {}) {
  await page.getByTestId('editor-export').click();
  const dialog = page.getByRole('dialog', { name: '导出简历' });
  await dialog.locator(`[data-format="${format}"]`).click();
  if (options.anonymize) await dialog.getByRole('switch').click();
  await dialog.screenshot({ path: `../build/ui-export-dialog-${format}.png` });
  await dialog.getByRole('button', { name: '导出', exact: true }).click();
  expect(await exportEnded(dialog, log)).toBe('success');
  await dialog.getByRole('button', { name: '关闭', exact: true }).last().click();
  await expect(dialog).toBeHidden();
}

async function writes(page: Page) {
  return (await recordedCalls(page, 'write_export_file')).map((call) => call.args as { outputPath: string; expectedExtension: string; bytes: number[] });
}

const printCount = async (page: Page) => (await recordedCalls(page, 'generate_pdf_preview')).length;

const smallResume: SectionFixture[] = [
  { id: 's-info', sectionType: 'personal_info', title: '个人信息', content: { fullName: '韩梅梅', jobTitle: '数据分析师', email: 'meimei@example.com', phone: '13900001111', location: '成都' } },
  { id: 's-sum', sectionType: 'summary', title: '个人简介', content: { text: '五年零售数据分析经验。\n擅长指标体系与实验设计。' } },
  {
    id: 's-work',
    sectionType: 'work_experience',
    title: '工作经历',
    content: { items: [{ id: 'w1', company: '青山零售', position: '数据分析师', location: '成都', startDate: '2021-07', endDate: '', current: true, description: '负责会员增长分析', highlights: ['搭建周报看板', '复购率提升 12%'] }] },
  },
  { id: 's-skills', sectionType: 'skills', title: '技能', content: { categories: [{ id: 'k1', name: '工具', skills: ['SQL', 'Python'] }] } },
];

test('the dialog writes all five formats; a repeated PDF export comes from the cache without printing', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const log = newPrintLog();
  await openEditor(page, '数据分析师简历', smallResume, log);
  expect(await previewPrinted(page, log)).toBe('current');
  expect(await printCount(page)).toBe(1);

  for (const format of ['pdf', 'html', 'markdown', 'txt', 'json']) await exportAs(page, log, format);
  const written = await writes(page);
  expect(written.map((write) => write.expectedExtension)).toEqual(['pdf', 'html', 'md', 'txt', 'json']);
  const texts = written.map((write) => Buffer.from(write.bytes).toString('utf8'));
  expect(texts[0].startsWith('%PDF-')).toBe(true);
  expect(texts[1]).toMatch(/^<!DOCTYPE html>[\s\S]*韩梅梅[\s\S]*<\/html>$/);
  expect(texts[2]).toBe(readFileSync(join(expectedDir, 'smallResume.md'), 'utf8'));
  expect(texts[3]).toBe(readFileSync(join(expectedDir, 'smallResume.txt'), 'utf8'));
  expect(JSON.parse(texts[4])).toMatchObject({ id: 'doc-1', title: '数据分析师简历', sections: [{ id: 's-info' }, { id: 's-sum' }, { id: 's-work' }, { id: 's-skills' }] });
  // The plain PDF is the print preview's, not a second print.
  expect(await printCount(page)).toBe(1);

  await exportAs(page, log, 'pdf', { anonymize: true });
  const printsAfterAnonymised = await printCount(page);
  expect(printsAfterAnonymised).toBeGreaterThan(1);
  await exportAs(page, log, 'pdf', { anonymize: true });
  expect(await printCount(page)).toBe(printsAfterAnonymised);
  const [, , , , , firstAnonymised, secondAnonymised] = await writes(page);
  expect(secondAnonymised.bytes).toEqual(firstAnonymised.bytes);
  expect(firstAnonymised.bytes).not.toEqual(written[0].bytes);
});

const longHighlights = (job: number) =>
  Array.from({ length: 4 }, (_, index) => `第 ${job} 段经历的第 ${index + 1} 项成果：主导跨部门数据平台改造，梳理口径、重建指标并推动业务团队按周复盘，最终让决策周期明显缩短`);

const overflowingResume: SectionFixture[] = [
  smallResume[0],
  {
    id: 's-work',
    sectionType: 'work_experience',
    title: '工作经历',
    content: {
      items: Array.from({ length: 5 }, (_, index) => ({
        id: `w${index}`,
        company: `公司 ${index + 1}`,
        position: '高级数据分析师',
        startDate: `${2010 + index}-01`,
        endDate: `${2011 + index}-01`,
        description: '负责经营分析、实验平台与数据治理，向管理层汇报关键指标变化与原因。',
        highlights: longHighlights(index + 1),
      })),
    },
  },
  smallResume[3],
];

test('a resume longer than a page is fitted and exported as one A4 page', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const log = newPrintLog();
  await openEditor(page, '资深分析师简历', overflowingResume, log);
  // The live preview shows the measured one-page fitting, and its estimate is the one page printed.
  await expect(page.getByTestId('preview-sheet')).toHaveAttribute('data-fit', 'fitted', { timeout: hostWorkTestLimitMs });
  await expect(page.getByTestId('preview-estimated-pages')).toHaveText('预估页数：1');
  await expect(page.getByTestId('page-guide')).toHaveCount(0);
  expect(await previewPrinted(page, log)).toBe('current');
  await exportAs(page, log, 'pdf');
  // The first print is the resume as it is: more than one page.
  expect(log.pageCounts[0]).toBeGreaterThan(1);
  const [pdf] = await writes(page);
  const info = pdfInfo(pdf.bytes);
  expect(info).toMatch(/^Pages:\s+1$/m);
  const [, width, height] = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info)!;
  expect(Math.abs(Number(width) - 595.28)).toBeLessThan(3);
  expect(Math.abs(Number(height) - 841.89)).toBeLessThan(3);
  // The measured spacing fills the page rather than leaving its foot empty.
  expect(lowestTextShare(pdf.bytes)).toBeGreaterThan(7 / 8);
});

test('a print on Letter paper is refused with the A4 paper error', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const log = newPrintLog();
  await openEditor(page, '数据分析师简历', smallResume, log, 'letter');
  expect(await previewPrinted(page, log)).toBe('failed');
  await page.getByTestId('editor-export').click();
  const dialog = page.getByRole('dialog', { name: '导出简历' });
  await dialog.getByRole('button', { name: '导出', exact: true }).click();
  expect(await exportEnded(dialog, log)).toBe('error');
  await expect(dialog.getByRole('alert')).toHaveText('打印纸张不是 A4，请重试。');
  await dialog.screenshot({ path: '../build/ui-export-dialog-error.png' });
  expect(await writes(page)).toEqual([]);
});

// A close of the window during an export waits for the written file: the dialog holds it before
// the save dialog opens, says so when the host reports a waiting close, and lets it go only
// once the file is written.
test('a close of the window during an export waits for the written file, and the dialog says so', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_document: { resolve: documentRecord(documentSummary('doc-1', 'Data analyst', Date.parse('2026-03-01T08:00:00Z')), smallResume) },
      save_document: { resolve: null },
      hold_window_close: { resolve: null },
      release_window_close: { resolve: null },
      'plugin:dialog|save': { hold: true },
      write_export_file: { hold: true },
    },
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.goto('/editor/doc-1');
  const exportSteps = async () =>
    (await recordedCalls(page)).map((call) => call.command).filter((command) => /window_close|dialog\|save|write_export_file/.test(command));
  await page.getByTestId('editor-export').click();
  const dialog = page.getByRole('dialog', { name: 'Export Resume' });
  await dialog.locator('[data-format="markdown"]').click();
  await dialog.getByRole('button', { name: 'Export', exact: true }).click();
  await expect.poll(exportSteps).toEqual(['hold_window_close', 'plugin:dialog|save']);
  await expect(dialog.getByTestId('export-close-waiting')).toHaveCount(0);

  await page.evaluate(() => window.__bridgeDouble.emit('desktop://window-close-held', {}));
  await expect(dialog.getByTestId('export-close-waiting')).toHaveText('The window will close once the file is written.');
  await page.evaluate(() => window.__bridgeDouble.settle('plugin:dialog|save', { resolve: '/exports/chosen' }));
  await expect.poll(exportSteps).toEqual(['hold_window_close', 'plugin:dialog|save', 'write_export_file']);
  await page.evaluate(() => window.__bridgeDouble.settle('write_export_file', { resolve: { outputPath: '/exports/chosen.md' } }));
  await expect(dialog.getByTestId('export-status')).toHaveAttribute('data-status', 'success');
  await expect.poll(exportSteps).toEqual(['hold_window_close', 'plugin:dialog|save', 'write_export_file', 'release_window_close']);
});

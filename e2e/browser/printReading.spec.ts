import { expect, test, type Page } from '@playwright/test';

// The PDF reading layer and the print judge in Chromium, on PDFs printed by Debian's chromium
// (harness/fixtures/make-pdfs).
test.use({ baseURL: 'http://127.0.0.1:4174' });

async function open(page: Page) {
  await page.goto('/print-reading.html');
  await expect(page.locator('#ready')).toHaveText('ready');
}

test('an A4 print reads as one page of 794 × 1123 with its lines, CJK joined and words spaced', async ({ page }) => {
  await open(page);
  const read = await page.evaluate(() => window.printReading.readFixture('a4-short.pdf'));
  expect(read.pageCount).toBe(1);
  expect(Math.abs(read.size.width - 794)).toBeLessThanOrEqual(1);
  expect(Math.abs(read.size.height - 1123)).toBeLessThanOrEqual(1);
  expect(read.isA4).toBe(true);
  expect(read.layout.lines.map((line) => line.text)).toEqual([
    'Li Wei',
    'Email: li.wei@example.com',
    '工作经历',
    'React Native',
    '项目经历',
    'Built the payment ledger used by every merchant of Acme Pay.',
    '负责支付清结算系统的架构设计与性能优化。',
  ]);
  const bottoms = read.layout.lines.map((line) => line.bottom);
  expect(bottoms).toEqual([...bottoms].sort((a, b) => a - b));
  expect(bottoms[0]).toBeGreaterThan(24);
  expect(bottoms[bottoms.length - 1]).toBeLessThan(300);
  expect(read.layout.textInContentOrder).toContain('项目经历');

  const text = await page.evaluate(() => window.printReading.extractText('a4-short.pdf'));
  expect(text).toHaveLength(1);
  expect(text[0].text.split('\n')).toEqual(read.layout.lines.map((line) => line.text));
});

test('a Letter print is read with its own size and is not A4', async ({ page }) => {
  await open(page);
  const read = await page.evaluate(() => window.printReading.readFixture('letter.pdf'));
  expect([Math.round(read.size.width), Math.round(read.size.height), read.isA4]).toEqual([816, 1056, false]);
  expect(read.layout.lines.map((line) => line.text)).toEqual(['A Letter page.']);
});

test('bad bytes, bad indexes and closed or foreign handles are refused with their messages', async ({ page }) => {
  await open(page);
  const refusals = await page.evaluate(() => window.printReading.refusals());
  expect(refusals.shortHeader).toBe('Error: loadPdfPages: bytes are not a PDF (missing %PDF- header)');
  expect(refusals.notPdf).toBe('Error: loadPdf: 传入的字节不是 PDF（缺少 %PDF- 头）');
  expect(refusals.damaged).toMatch(/^InvalidPDFException: /);
  expect(refusals.sizeIndexes).toEqual(['RangeError: PDF page -1 is out of range', 'RangeError: PDF page 1.5 is out of range', 'RangeError: PDF page 7 is out of range']);
  expect(refusals.renderOutOfRange).toBe('RangeError: renderPdfPage: page index 7 is outside the document range 0-6');
  expect(refusals.closedLayout).toBe('Error: pageTextLayout: PDF 已关闭');
  expect(refusals.closedText).toBe('Error: extractText: 这个 LoadedPdf 不是 loadPdf 产生的');
  expect(refusals.closedRender).toBe('Error: renderPage: 这个 LoadedPdf 不是 loadPdf 产生的');
  expect(refusals.foreignPages).toBe('Error: renderPdfPage: this LoadedPdfPages was not produced by loadPdfPages');
  expect(refusals.renderAfterClose).toBe('Error: renderPdfPage: this LoadedPdfPages was not produced by loadPdfPages');
});

test('pages render as PNG at 96/72 times the scale, and the last six stay cached', async ({ page }) => {
  await open(page);
  const cache = await page.evaluate(() => window.printReading.renderCache());
  expect(cache.pageCount).toBe(7);
  expect(cache.sizes).toEqual([0, 1, 2, 3, 4, 5, 6].map((index) => [index, 793, 1123]));
  expect(cache.pngPrefix).toBe('data:image/png;base64,');
  expect([cache.sixCached, cache.secondCached, cache.firstDropped]).toEqual([true, true, true]);
  expect(await page.evaluate(() => window.printReading.renderScaled())).toEqual([1587, 2245, 793, 1123]);
});

test('the print judge finds a short page short and accepts a full one', async ({ page }) => {
  await open(page);
  const short = await page.evaluate(() => window.printReading.judgeFixture('a4-short.pdf', ['Acme Pay', '清结算系统']));
  expect(short).toEqual({ verdict: 'short', message: '可核实的正文不足以填满可读的 A4 单页。请补充与岗位相关的经历、项目或成果后重新生成。' });
  const missing = await page.evaluate(() => window.printReading.judgeFixture('a4-short.pdf', ['Kafka']));
  expect(missing.verdict).toBe('missing');
  const full = await page.evaluate(() => window.printReading.judgeFixture('a4-full.pdf', ['payment service number 36']));
  expect(full).toEqual({ verdict: 'accepted', message: '' });
});

test('the built interface ships the pdf.js worker and data files under /pdfjs/', async ({ request }) => {
  for (const [path, type] of [
    ['/pdfjs/pdf.worker.min.mjs', 'javascript'],
    ['/pdfjs/cmaps/UniGB-UCS2-H.bcmap', ''],
    ['/pdfjs/standard_fonts/FoxitSerif.pfb', ''],
    ['/pdfjs/wasm/openjpeg.wasm', 'application/wasm'],
  ]) {
    const response = await request.get(`http://127.0.0.1:4173${path}`);
    expect(response.status(), path).toBe(200);
    expect(response.headers()['content-type'], path).toContain(type);
  }
});

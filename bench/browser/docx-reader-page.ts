// Times the Word reader in the browser on a document.xml of about 2 MB: a resume-like body of
// bold headings and runs of sized text, read into paragraphs and turned into Markdown.
import JSZip from 'jszip';
import { docxParagraphsToMarkdown, readDocxParagraphs } from '../../ui/src/import/docxReader';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

// Paragraphs as Word writes them: revision ids, paragraph and run properties, fonts for both
// scripts, sizes in half points.
const FONTS = '<w:rFonts w:ascii="Microsoft YaHei" w:eastAsia="微软雅黑" w:hAnsi="Microsoft YaHei" w:hint="eastAsia"/>';

function wordRun(text: string, bold: boolean, size: number): string {
  return `<w:r w:rsidRPr="00C4D2E1"><w:rPr>${FONTS}${bold ? '<w:b/><w:bCs/>' : ''}<w:sz w:val="${size}"/><w:szCs w:val="${size}"/></w:rPr><w:t xml:space="preserve">${text}</w:t></w:r>`;
}

function paragraph(index: number): string {
  const open = `<w:p w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3" w:rsidP="00D4E5F6"><w:pPr><w:spacing w:after="0" w:line="360" w:lineRule="auto"/><w:jc w:val="left"/></w:pPr>`;
  if (index % 12 === 0) return `${open}${wordRun(`工作经历 ${index}`, true, 28)}</w:p>`;
  return `${open}${wordRun('负责支付系统的设计与开发，', index % 3 === 0, 21)}${wordRun('主导服务拆分与性能优化，', false, 21)}${wordRun('Go / Kafka / MySQL。', false, 21)}</w:p>`;
}

async function documentBytes(targetBytes: number): Promise<{ bytes: Uint8Array; xmlBytes: number }> {
  const parts: string[] = [];
  let size = 0;
  for (let index = 0; size < targetBytes; index += 1) {
    const piece = paragraph(index);
    parts.push(piece);
    size += new TextEncoder().encode(piece).length;
  }
  const xml = `<?xml version="1.0" encoding="UTF-8"?><w:document ${W}><w:body>${parts.join('')}</w:body></w:document>`;
  const zip = new JSZip();
  zip.file('word/document.xml', xml);
  return { bytes: await zip.generateAsync({ type: 'uint8array' }), xmlBytes: new TextEncoder().encode(xml).length };
}

async function run() {
  const { bytes, xmlBytes } = await documentBytes(2 * 1024 * 1024);
  const times: number[] = [];
  let lines = 0;
  for (let round = 0; round < 7; round += 1) {
    const started = performance.now();
    const markdown = docxParagraphsToMarkdown(await readDocxParagraphs(bytes));
    times.push(performance.now() - started);
    lines = markdown.split('\n').length;
  }
  times.sort((a, b) => a - b);
  return { xmlBytes, lines, medianMs: times[Math.floor(times.length / 2)], worstMs: times[times.length - 1] };
}

(window as unknown as { benchResult: Promise<unknown> }).benchResult = run();

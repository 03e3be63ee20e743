import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { docxParagraphsToMarkdown, findDocxPortraits, readDocxParagraphs } from './docxReader';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

interface Run {
  text: string;
  bold?: boolean | string;
  size?: number;
}

function paragraphXml(runs: Run[]): string {
  return `<w:p>${runs
    .map(({ text, bold, size }) => {
      const props = [bold === true ? '<w:b/>' : typeof bold === 'string' ? `<w:b w:val="${bold}"/>` : '', size ? `<w:sz w:val="${size}"/>` : ''].join('');
      return `<w:r>${props ? `<w:rPr>${props}</w:rPr>` : ''}<w:t xml:space="preserve">${text}</w:t></w:r>`;
    })
    .join('')}</w:p>`;
}

async function docx(paragraphs: Run[][], extra: Record<string, string | Uint8Array> = {}): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file('word/document.xml', `<?xml version="1.0"?><w:document ${W}><w:body>${paragraphs.map(paragraphXml).join('')}</w:body></w:document>`);
  for (const [path, content] of Object.entries(extra)) zip.file(path, content);
  return zip.generateAsync({ type: 'uint8array' });
}

const body = (text: string): Run[] => [{ text, size: 21 }];

describe('the Word reader', () => {
  it('reads paragraphs with their boldness and largest size, dropping empty ones', async () => {
    const paragraphs = await readDocxParagraphs(
      await docx([[{ text: '  张三 ', bold: true, size: 32 }], [{ text: '   ' }], [{ text: 'Mostly', bold: true }, { text: ' plain text here', bold: 'false', size: 24 }], [{ text: 'Half', bold: '1' }, { text: 'half' }]]),
    );
    expect(paragraphs).toEqual([
      { text: '张三', bold: true, fontSize: 32 },
      { text: 'Mostly plain text here', bold: false, fontSize: 24 },
      { text: 'Halfhalf', bold: true, fontSize: 0 },
    ]);
  });

  it.each([
    ['a large bold line over a size-21 body', [{ text: '教育背景与培训经历汇总一览', bold: true, size: 32 }], '## 教育背景与培训经历汇总一览'],
    ['a bold line slightly larger than the body', [{ text: '教育背景与培训经历汇总一览', bold: true, size: 24 }], '### 教育背景与培训经历汇总一览'],
    ['a bold line ending in a colon', [{ text: '工作经历：', bold: true, size: 21 }], '### 工作经历：'],
    ['a bold line ending in a comma', [{ text: '负责后端开发，', bold: true, size: 21 }], '负责后端开发，'],
    ['a large line that is not bold', [{ text: 'Large but plain', size: 28 }], '## Large but plain'],
    ['a bold line longer than 24 characters', [{ text: 'This bold line is much too long to be a heading', bold: true, size: 32 }], 'This bold line is much too long to be a heading'],
  ])('turns %s into the right Markdown', async (_, runs, line) => {
    const paragraphs = await readDocxParagraphs(await docx([body('正文一'), runs as Run[], body('正文二'), body('正文三')]));
    expect(docxParagraphsToMarkdown(paragraphs).split('\n')[1]).toBe(line);
  });

  it('makes no headings of plain paragraphs when no size is given, and nothing of no paragraphs', () => {
    expect(docxParagraphsToMarkdown([{ text: 'Short', bold: false, fontSize: 0 }, { text: 'Bold', bold: true, fontSize: 0 }])).toBe('Short\n### Bold');
    expect(docxParagraphsToMarkdown([])).toBe('');
  });

  it('says which part is missing or broken', async () => {
    const zip = new JSZip();
    zip.file('word/styles.xml', '<x/>');
    await expect(readDocxParagraphs(await zip.generateAsync({ type: 'uint8array' }))).rejects.toThrow('这个 Word 文件里没有可读取的正文（word/document.xml）。请确认文件没有损坏。');
    zip.file('word/document.xml', `<w:document ${W}><w:body>`);
    await expect(readDocxParagraphs(await zip.generateAsync({ type: 'uint8array' }))).rejects.toThrow('Word 文件正文格式无法解析，请另存为 .docx 后重试。');
  });
});

describe('the photo finder', () => {
  const sizes: Record<string, { width: number; height: number }> = {
    'word/media/portrait.png': { width: 300, height: 400 },
    'word/media/small.jpg': { width: 160, height: 200 },
    'word/media/landscape.JPEG': { width: 400, height: 300 },
    'word/media/tiny.png': { width: 70, height: 100 },
    'word/media/broken.png': { width: -1, height: -1 },
  };
  const measure = async (dataUrl: string) => {
    const match = Object.entries(sizes).find(([path]) => dataUrl.endsWith(btoa(path)));
    if (!match || match[1].width < 0) throw new Error('not a picture');
    return match[1];
  };
  const withPictures = (paths: string[]) => docx([body('x')], Object.fromEntries(paths.map((path) => [path, path])));

  it('keeps upright pictures of a usable size, largest first, with their media type', async () => {
    const found = await findDocxPortraits(await withPictures([...Object.keys(sizes), 'word/other/photo.png', 'word/media/notes.txt']), 3, measure);
    expect(found.map(({ path, width, height }) => ({ path, width, height }))).toEqual([
      { path: 'word/media/portrait.png', width: 300, height: 400 },
      { path: 'word/media/small.jpg', width: 160, height: 200 },
    ]);
    expect(found[1].dataUrl.startsWith('data:image/jpeg;base64,')).toBe(true);
    expect(await findDocxPortraits(await withPictures(Object.keys(sizes)), 1, measure)).toHaveLength(1);
  });

  it('offers nothing when the only picture is landscape', async () => {
    expect(await findDocxPortraits(await withPictures(['word/media/landscape.JPEG']), 3, measure)).toEqual([]);
  });
});

import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { DOCX_BODY_LIMIT, DOCX_UNPACKED_LIMIT } from './docxPackage';
import { docxParagraphsToMarkdown, findDocxPortraits, readDocxParagraphs } from './docxReader';
import { FileReadError, fileReadText, type FileReadProblem } from './fileReadErrors';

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

// A Word file as document converters write it: styled headings (the styles named in styles.xml,
// one under a localised id and one under a Chinese name), bulleted and numbered paragraphs
// through numbering.xml, a list style that carries its numbering, and a table.
async function structuredDocx(): Promise<Uint8Array> {
  const p = (text: string, properties = '') => `<w:p>${properties ? `<w:pPr>${properties}</w:pPr>` : ''}<w:r><w:t>${text}</w:t></w:r></w:p>`;
  const style = (id: string) => `<w:pStyle w:val="${id}"/>`;
  const num = (id: string, level = 0) => `<w:numPr><w:ilvl w:val="${level}"/><w:numId w:val="${id}"/></w:numPr>`;
  const cell = (...lines: string[]) => `<w:tc>${lines.map((line) => p(line)).join('')}</w:tc>`;
  const styles = `<w:styles ${W}>
    <w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/></w:style>
    <w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/></w:style>
    <w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/></w:style>
    <w:style w:type="paragraph" w:styleId="x3"><w:name w:val="标题 3"/></w:style>
    <w:style w:type="paragraph" w:styleId="MyHeading"><w:name w:val="Section Head"/><w:basedOn w:val="1"/></w:style>
    <w:style w:type="paragraph" w:styleId="Outline"><w:name w:val="Custom"/><w:pPr><w:outlineLvl w:val="3"/></w:pPr></w:style>
    <w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/><w:pPr>${num('1')}</w:pPr></w:style>
    <w:style w:type="paragraph" w:styleId="Compact"><w:name w:val="Compact"/></w:style>
  </w:styles>`;
  const numbering = `<w:numbering ${W}>
    <w:abstractNum w:abstractNumId="10"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>
    <w:abstractNum w:abstractNumId="11"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl></w:abstractNum>
    <w:num w:numId="1"><w:abstractNumId w:val="10"/></w:num>
    <w:num w:numId="2"><w:abstractNumId w:val="11"/></w:num>
  </w:numbering>`;
  const document = `<w:document ${W}><w:body>
    ${p('王芳 Wang Fang', style('Title'))}
    ${p('工作经历', style('1'))}
    ${p('Acme 公司', style('Heading2'))}
    ${p('后端工程师', style('x3'))}
    ${p('负责支付系统。')}
    ${p('重构结算服务', style('Compact') + num('1'))}
    ${p('Cut latency by 40%', num('1', 1))}
    ${p('Led a team of 5', style('ListBullet'))}
    ${p('第一步', num('2'))}
    ${p('Not a list', num('0'))}
    ${p('Projects', style('MyHeading'))}
    ${p('Deep section', style('Outline'))}
    <w:tbl><w:tr>${cell('时间')}${cell('学校')}${cell('专业')}</w:tr><w:tr>${cell('2015-2019')}${cell('复旦大学', '（本科）')}${cell('计算机')}</w:tr><w:tr>${cell('')}</w:tr></w:tbl>
    ${p('After the table')}
  </w:body></w:document>`;
  const zip = new JSZip();
  zip.file('word/document.xml', document);
  zip.file('word/styles.xml', styles);
  zip.file('word/numbering.xml', numbering);
  return zip.generateAsync({ type: 'uint8array' });
}

describe('the structure of a Word file in the Markdown the model gets', () => {
  it('marks styled headings, bullets and numbered items, and puts each table row on one line', async () => {
    expect(docxParagraphsToMarkdown(await readDocxParagraphs(await structuredDocx())).split('\n')).toEqual([
      '# 王芳 Wang Fang',
      '# 工作经历',
      '## Acme 公司',
      '### 后端工程师',
      '负责支付系统。',
      '- 重构结算服务',
      '  - Cut latency by 40%',
      '- Led a team of 5',
      '1. 第一步',
      'Not a list',
      '# Projects',
      '#### Deep section',
      '时间 | 学校 | 专业',
      '2015-2019 | 复旦大学 （本科） | 计算机',
      'After the table',
    ]);
  });

  it('reads the built-in heading ids when the file has no styles part', async () => {
    const zip = new JSZip();
    zip.file('word/document.xml', `<w:document ${W}><w:body><w:p><w:pPr><w:pStyle w:val="Heading3"/></w:pPr><w:r><w:t>Skills</w:t></w:r></w:p><w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="4"/></w:numPr></w:pPr><w:r><w:t>Go</w:t></w:r></w:p></w:body></w:document>`);
    expect(docxParagraphsToMarkdown(await readDocxParagraphs(await zip.generateAsync({ type: 'uint8array' })))).toBe('### Skills\n- Go');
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

// A resume as Word lays it out with text boxes: each box is stored twice, as the shape
// (mc:Choice) and as its older picture (mc:Fallback), inside an anchor paragraph of its own.
const MC = 'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" xmlns:v="urn:schemas-microsoft-com:vml"';
const run = (inner: string) => `<w:r>${inner}</w:r>`;
const para = (...runs: string[]) => `<w:p>${runs.join('')}</w:p>`;
const textRun = (text: string) => run(`<w:t xml:space="preserve">${text}</w:t>`);
const box = (...lines: string[]) => {
  const content = `<w:txbxContent>${lines.map((line) => para(textRun(line))).join('')}</w:txbxContent>`;
  return run(
    `<mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wps:wsp><wps:txbx>${content}</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>${content}</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent>`,
  );
};

async function laidOutDocx(body: string): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file('word/document.xml', `<?xml version="1.0"?><w:document ${W} ${MC}><w:body>${body}</w:body></w:document>`);
  return zip.generateAsync({ type: 'uint8array' });
}

const linesOf = async (body: string) => docxParagraphsToMarkdown(await readDocxParagraphs(await laidOutDocx(body))).split('\n');

describe('what people lay out in Word', () => {
  it('reads each text box once, as paragraphs of its own, in reading order', async () => {
    const onlyFallback = run(`<mc:AlternateContent><mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>${para(textRun('邮箱：li@example.com'))}</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent>`);
    expect(await linesOf([para(textRun('李明')), para(box('求职意向：后端开发', '电话：13800000000')), para(textRun('工作经历'), box('2020-2024 某科技公司')), para(onlyFallback), para(textRun('教育背景'))].join(''))).toEqual([
      '李明',
      '求职意向：后端开发',
      '电话：13800000000',
      '工作经历',
      '2020-2024 某科技公司',
      '邮箱：li@example.com',
      '教育背景',
    ]);
  });

  it('reads tabs and breaks inside runs as whitespace, and tab stops as nothing', async () => {
    const tabStops = '<w:pPr><w:tabs><w:tab w:val="left" w:pos="4200"/></w:tabs></w:pPr>';
    const paragraphs = await readDocxParagraphs(await laidOutDocx(`<w:p>${tabStops}${run('<w:t>PHP(Advanced)</w:t><w:tab/><w:t>Golang(Advanced)</w:t>')}</w:p>${para(run('<w:t>第一行</w:t><w:br/><w:t>第二行</w:t><w:cr/><w:t>第三行</w:t>'))}`));
    expect(paragraphs.map((paragraph) => paragraph.text)).toEqual(['PHP(Advanced)\tGolang(Advanced)', '第一行\n第二行\n第三行']);
  });

  it('reads a table nested in a cell, and a text box in a cell, once on the row', async () => {
    const cell = (...content: string[]) => `<w:tc><w:tcPr/>${content.join('')}</w:tc>`;
    const nested = `<w:tbl><w:tr>${cell(para(textRun('Go')))}${cell(para(textRun('SQL')))}</w:tr></w:tbl>`;
    expect(await linesOf(`<w:tbl><w:tr>${cell(para(textRun('技能')))}${cell(nested, para(box('熟练')))}</w:tr></w:tbl>`)).toEqual(['技能 | Go | SQL 熟练']);
  });
});

// The 4-byte stated uncompressed size of a zip's entries in its central directory.
function stateSizes(bytes: Uint8Array, size: number): Uint8Array {
  const patched = bytes.slice();
  const view = new DataView(patched.buffer);
  for (let offset = 0; offset + 46 <= patched.length; offset += 1) if (view.getUint32(offset, true) === 0x02014b50) view.setUint32(offset + 24, size, true);
  return patched;
}

describe('Word files that are not what they seem', () => {
  it.each([
    ['a PDF renamed .docx', new TextEncoder().encode('%PDF-1.7\n1 0 obj\n<<>>\nendobj\n'), 'notWord'],
    ['a password-protected Word file', Uint8Array.of(0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0, 0, 0), 'lockedWord'],
    ['a damaged zip', new TextEncoder().encode('PK\u0003\u0004 and nothing else'), 'notWord'],
  ])('refuses %s in the user’s words', async (_, bytes, problem) => {
    const refusal = await readDocxParagraphs(bytes).catch((error: unknown) => error);
    expect(refusal).toBeInstanceOf(FileReadError);
    expect(refusal).toMatchObject({ problem, message: fileReadText(problem as FileReadProblem, 'zh') });
    expect(fileReadText(problem as FileReadProblem, 'en')).not.toMatch(/zip|central directory|password given/i);
  });

  it('refuses a package whose parts state more than the limit, before inflating them', async () => {
    const small = await docx([body('正文')]);
    await expect(readDocxParagraphs(stateSizes(small, DOCX_UNPACKED_LIMIT + 1))).rejects.toMatchObject({ problem: 'unpackTooLarge' });
  });

  it.each([
    ['a body', (xml: string) => packagedDocx('word/document.xml', xml)],
    ['a page header', (xml: string) => packagedDocx('word/document.xml', wordBody(para(textRun('正文'))), [{ kind: 'header', path: 'word/header1.xml', xml }])],
  ])('refuses %s too large to parse on the page without freezing it', async (_, build) => {
    const freezing = `<w:hdr ${W}>${para(textRun('项目'.repeat(1536 * 1024)))}</w:hdr>`;
    await expect(readDocxParagraphs(await build(freezing))).rejects.toMatchObject({ problem: 'unpackTooLarge' });
  });

  it('stops inflating a body that unpacks beyond the limit whatever its entry states', async () => {
    const zip = new JSZip();
    zip.file('word/document.xml', `<w:document ${W}><w:body><w:p><w:r><w:t>${'0'.repeat(DOCX_BODY_LIMIT + 1024)}</w:t></w:r></w:p></w:body></w:document>`);
    const bomb = stateSizes(await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 1 } }), 1000);
    await expect(readDocxParagraphs(bomb)).rejects.toMatchObject({ problem: 'unpackTooLarge', message: fileReadText('unpackTooLarge', 'zh') });
  });
});

// A package as Word writes it: the package's relationships name the main document, and the
// main document's relationships name the parts it shows around the body, under whatever file
// names the writer chose.
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

interface ShownPart {
  kind: 'header' | 'footer' | 'footnotes' | 'endnotes';
  path: string;
  xml: string;
}

async function packagedDocx(bodyPath: string, body: string, shown: ShownPart[] = []): Promise<Uint8Array> {
  const zip = new JSZip();
  const relationships = (entries: [type: string, target: string][]) =>
    `<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${entries.map(([type, target], index) => `<Relationship Id="rId${index + 1}" Type="${REL}/${type}" Target="${target}"/>`).join('')}</Relationships>`;
  zip.file('_rels/.rels', relationships([['officeDocument', bodyPath]]));
  zip.file(bodyPath, body);
  const folder = bodyPath.slice(0, bodyPath.lastIndexOf('/') + 1);
  zip.file(`${folder}_rels/${bodyPath.slice(folder.length)}.rels`, relationships(shown.map((part) => [part.kind, part.path.slice(folder.length)])));
  for (const part of shown) zip.file(part.path, part.xml);
  return zip.generateAsync({ type: 'uint8array' });
}

const wordBody = (inner: string) => `<?xml version="1.0"?><w:document ${W} ${MC}><w:body>${inner}</w:body></w:document>`;
const controlled = (placeholder: boolean, text: string) => `<w:sdt><w:sdtPr>${placeholder ? '<w:showingPlcHdr/>' : ''}</w:sdtPr><w:sdtContent>${para(textRun(text))}</w:sdtContent></w:sdt>`;

describe('every part of a Word file that shows text', () => {
  it('reads page headers with their text boxes, footnotes and footers around the body, found through the relationships', async () => {
    const header = `<w:hdr ${W} ${MC}>${para(box('王小明', '电话：13912345678 | 邮箱：wxm@example.com'))}</w:hdr>`;
    const footnotes = `<w:footnotes ${W}><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote><w:footnote w:id="1">${para(textRun('曾获校级一等奖学金'))}</w:footnote></w:footnotes>`;
    const footer = (text: string) => `<w:ftr ${W}>${para(textRun(text))}</w:ftr>`;
    const bytes = await packagedDocx('doc/main-part.xml', wordBody(para(textRun('工作经历')) + para(textRun('2019-2021 某科技公司'))), [
      { kind: 'footer', path: 'doc/foot-first.xml', xml: footer('第 1 页') },
      { kind: 'header', path: 'doc/top.xml', xml: header },
      { kind: 'footnotes', path: 'doc/notes.xml', xml: footnotes },
      { kind: 'footer', path: 'doc/foot-other.xml', xml: footer('第 1 页') },
    ]);
    expect(docxParagraphsToMarkdown(await readDocxParagraphs(bytes)).split('\n')).toEqual([
      '王小明',
      '电话：13912345678 | 邮箱：wxm@example.com',
      '工作经历',
      '2019-2021 某科技公司',
      '曾获校级一等奖学金',
      '第 1 页',
    ]);
  });

  it.each([
    ['a package that binds the namespace to another prefix', `<?xml version="1.0"?><ns0:document xmlns:ns0="${W_NS}"><ns0:body><ns0:p><ns0:pPr><ns0:pStyle ns0:val="Heading1"/></ns0:pPr><ns0:r><ns0:t>李雷</ns0:t></ns0:r></ns0:p></ns0:body></ns0:document>`, ['# 李雷']],
    ['a package with the namespace as its default', `<?xml version="1.0"?><document xmlns="${W_NS}"><body><p><r><t>韩梅梅</t></r></p></body></document>`, ['韩梅梅']],
    ['a non-breaking hyphen', wordBody(para(run('<w:t>2019</w:t><w:noBreakHyphen/><w:t>2021 Acme</w:t>'))), ['2019-2021 Acme']],
    ['a paragraph moved with changes tracked', wordBody(`<w:p><w:moveFrom w:id="1" w:author="a">${textRun('负责支付系统')}</w:moveFrom></w:p>${para(textRun('教育背景'))}<w:p><w:moveTo w:id="2" w:author="a">${textRun('负责支付系统')}</w:moveTo></w:p>`), ['教育背景', '负责支付系统']],
    ['content controls, one still showing its placeholder', wordBody(controlled(true, '单击或点击此处输入文字。') + controlled(false, '求职意向：数据分析') + para(`<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>${textRun('输入日期')}</w:sdtContent></w:sdt>${textRun('入职时间')}`)), ['求职意向：数据分析', '入职时间']],
  ])('reads %s as the page shows it', async (_, body, lines) => {
    expect(docxParagraphsToMarkdown(await readDocxParagraphs(await packagedDocx('word/document.xml', body))).split('\n')).toEqual(lines);
  });

  it('refuses a shown part it cannot parse rather than reading the rest as the whole', async () => {
    const bytes = await packagedDocx('word/document.xml', wordBody(para(textRun('正文'))), [{ kind: 'header', path: 'word/header1.xml', xml: `<w:hdr ${W}><w:p>` }]);
    await expect(readDocxParagraphs(bytes)).rejects.toThrow('Word 文件正文格式无法解析，请另存为 .docx 后重试。');
  });
});

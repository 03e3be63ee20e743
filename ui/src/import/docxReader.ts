// Reading a Word (.docx) file in the page: its paragraphs with how bold and how large they are,
// the heading level their style gives, their list marks, and its tables a row to a line, turned
// into Markdown (styled headings, "- " bullets, and short, bold or large lines as headings) so
// that the model sees the resume's structure; and the portrait photos among its pictures. The zip
// library is loaded on first use only.
import { childNamed, headingLevelOf, listMarkOf, numberingOf, readDocxStructure, type DocxStructure, type ListMark } from './docxStructure';

export interface DocxParagraph {
  text: string;
  bold: boolean;
  // Half points, as the file stores it; 0 when no run gives a size.
  fontSize: number;
  // 1–6 when the paragraph's style is a heading or the title.
  headingLevel?: number;
  list?: ListMark;
  // A table row, its cells already joined.
  tableRow?: boolean;
}

export interface DocxPortrait {
  path: string;
  dataUrl: string;
  width: number;
  height: number;
}

type Zip = import('jszip');

async function openZip(bytes: ArrayBuffer | Uint8Array): Promise<Zip> {
  const { default: JSZip } = await import('jszip');
  return JSZip.loadAsync(bytes);
}

const BOLD_ON = new Set([null, '', '1', 'true']);

interface RunText {
  element: Element;
  text: string;
}

// One pass over a paragraph's elements: its text is every w:t in it, and every run it holds
// (w:r) collects the w:t inside that run. Walking the tree once is much faster than asking each
// element for its descendants on a large document.
function collectTexts(element: Element, paragraph: { text: string }, openRuns: RunText[], runs: RunText[]): void {
  for (let child = element.firstElementChild; child; child = child.nextElementSibling) {
    const name = child.tagName;
    if (name === 'w:t') {
      const text = child.textContent ?? '';
      paragraph.text += text;
      for (const run of openRuns) run.text += text;
    } else if (name === 'w:r') {
      const run = { element: child, text: '' };
      runs.push(run);
      collectTexts(child, paragraph, [...openRuns, run], runs);
    } else if (child.firstElementChild) {
      collectTexts(child, paragraph, openRuns, runs);
    }
  }
}

function readParagraph(element: Element, structure: DocxStructure): DocxParagraph | null {
  const collected = { text: '' };
  const runs: RunText[] = [];
  collectTexts(element, collected, [], runs);
  const text = collected.text.trim();
  if (text === '') return null;
  const properties = childNamed(element, 'w:pPr');
  const styleElement = properties && childNamed(properties, 'w:pStyle');
  const styleId = styleElement ? styleElement.getAttribute('w:val') : null;
  let total = 0;
  let boldCount = 0;
  let fontSize = 0;
  for (const run of runs) {
    const length = run.text.trim().length;
    if (length === 0) continue;
    total += length;
    const properties = childNamed(run.element, 'w:rPr');
    if (!properties) continue;
    const bold = childNamed(properties, 'w:b');
    if (bold && BOLD_ON.has(bold.getAttribute('w:val'))) boldCount += length;
    const size = childNamed(properties, 'w:sz');
    if (size) {
      const value = Number(size.getAttribute('w:val') ?? 0);
      if (value > fontSize) fontSize = value;
    }
  }
  const paragraph: DocxParagraph = { text, bold: total > 0 && boldCount >= total / 2, fontSize };
  const headingLevel = headingLevelOf(structure, styleId);
  const list = listMarkOf(structure, styleId, numberingOf(properties));
  if (headingLevel !== null) paragraph.headingLevel = headingLevel;
  else if (list) paragraph.list = list;
  return paragraph;
}

const CELL_SEPARATOR = ' | ';

function cellText(cell: Element): string {
  return Array.from(cell.getElementsByTagName('w:p'))
    .map((paragraph) => {
      const collected = { text: '' };
      collectTexts(paragraph, collected, [], []);
      return collected.text.trim();
    })
    .filter((text) => text !== '')
    .join(' ');
}

function readTableRows(table: Element, into: DocxParagraph[]): void {
  for (let row = table.firstElementChild; row; row = row.nextElementSibling) {
    if (row.tagName !== 'w:tr') continue;
    const cells: string[] = [];
    for (let cell = row.firstElementChild; cell; cell = cell.nextElementSibling) if (cell.tagName === 'w:tc') cells.push(cellText(cell));
    const text = cells.filter((cell) => cell !== '').join(CELL_SEPARATOR);
    if (text !== '') into.push({ text, bold: false, fontSize: 0, tableRow: true });
  }
}

// The body in reading order: every paragraph, those inside text boxes too, and each table a
// row at a time (its cells' paragraphs are read as part of the row, not on their own).
function readBlocks(container: Element, structure: DocxStructure, into: DocxParagraph[]): void {
  for (let child = container.firstElementChild; child; child = child.nextElementSibling) {
    if (child.tagName === 'w:tbl') {
      readTableRows(child, into);
      continue;
    }
    if (child.tagName === 'w:p') {
      const paragraph = readParagraph(child, structure);
      if (paragraph) into.push(paragraph);
    }
    if (child.firstElementChild) readBlocks(child, structure, into);
  }
}

async function readPart(zip: Zip, path: string): Promise<Document | null> {
  const entry = zip.file(path);
  if (!entry) return null;
  const xml = new DOMParser().parseFromString(new TextDecoder().decode(await entry.async('uint8array')), 'application/xml');
  return xml.getElementsByTagName('parsererror').length > 0 ? null : xml;
}

export async function readDocxParagraphs(bytes: ArrayBuffer | Uint8Array): Promise<DocxParagraph[]> {
  const zip = await openZip(bytes);
  const entry = zip.file('word/document.xml');
  if (!entry) throw new Error('这个 Word 文件里没有可读取的正文（word/document.xml）。请确认文件没有损坏。');
  // The page's own decoder is much faster on a large body than the zip library's string reading.
  const text = new TextDecoder().decode(await entry.async('uint8array'));
  const xml = new DOMParser().parseFromString(text, 'application/xml');
  if (xml.getElementsByTagName('parsererror').length > 0) throw new Error('Word 文件正文格式无法解析，请另存为 .docx 后重试。');
  // Styles and numbering only add structure: a file without them, or with a broken one, still reads.
  const structure = readDocxStructure(await readPart(zip, 'word/styles.xml'), await readPart(zip, 'word/numbering.xml'));
  const paragraphs: DocxParagraph[] = [];
  const body = xml.getElementsByTagName('w:body')[0];
  if (body) readBlocks(body, structure, paragraphs);
  return paragraphs;
}

// The size most paragraphs share (the first met on a tie), 0 when none has a size.
function bodySize(paragraphs: DocxParagraph[]): number {
  const counts = new Map<number, number>();
  for (const { fontSize } of paragraphs) if (fontSize > 0) counts.set(fontSize, (counts.get(fontSize) ?? 0) + 1);
  let best = 0;
  let bestCount = 0;
  for (const [size, count] of counts) {
    if (count > bestCount) {
      best = size;
      bestCount = count;
    }
  }
  return best;
}

// Sentences end in these marks; a heading does not (a colon may end one: "工作经历：").
const SENTENCE_ENDS = ['。', '；', ';', '，', ',', '、'];
const HEADING_MAX_CHARS = 24;
const LARGE_HEADING_STEP = 4;

function isHeading(paragraph: DocxParagraph, body: number): boolean {
  if (Array.from(paragraph.text).length > HEADING_MAX_CHARS) return false;
  if (!paragraph.bold && (body === 0 || paragraph.fontSize <= body)) return false;
  return !SENTENCE_ENDS.some((mark) => paragraph.text.endsWith(mark));
}

export function docxParagraphsToMarkdown(paragraphs: DocxParagraph[]): string {
  const body = bodySize(paragraphs);
  return paragraphs
    .map((paragraph) => {
      if (paragraph.tableRow) return paragraph.text;
      if (paragraph.headingLevel) return `${'#'.repeat(paragraph.headingLevel)} ${paragraph.text}`;
      if (paragraph.list) return `${'  '.repeat(paragraph.list.level)}${paragraph.list.ordered ? '1.' : '-'} ${paragraph.text}`;
      if (!isHeading(paragraph, body)) return paragraph.text;
      const large = body > 0 && paragraph.fontSize - body > LARGE_HEADING_STEP;
      return `${large ? '## ' : '### '}${paragraph.text}`;
    })
    .join('\n');
}

const PICTURE_TYPES: Record<string, string> = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', webp: 'image/webp', gif: 'image/gif', bmp: 'image/bmp' };
const PICTURE_PATH = /^word\/media\/.+\.(png|jpe?g|webp|gif|bmp)$/i;

export type PictureMeasurer = (dataUrl: string) => Promise<{ width: number; height: number }>;

export const measurePicture: PictureMeasurer = (dataUrl) =>
  new Promise((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => resolve({ width: picture.naturalWidth, height: picture.naturalHeight });
    picture.onerror = () => reject(new Error('picture did not load'));
    picture.src = dataUrl;
  });

// An ID photo is upright and not tiny; logos, icons and banners are not.
function isPortrait({ width, height }: { width: number; height: number }): boolean {
  if (height <= 0) return false;
  const ratio = width / height;
  return ratio >= 0.55 && ratio <= 0.95 && width >= 80 && height >= 100;
}

export async function findDocxPortraits(bytes: ArrayBuffer | Uint8Array, maximum = 3, measure: PictureMeasurer = measurePicture): Promise<DocxPortrait[]> {
  const zip = await openZip(bytes);
  const pictures = Object.values(zip.files).filter((entry) => !entry.dir && PICTURE_PATH.test(entry.name));
  const found: DocxPortrait[] = [];
  for (const entry of pictures) {
    try {
      const ending = entry.name.slice(entry.name.lastIndexOf('.') + 1).toLowerCase();
      const dataUrl = `data:${PICTURE_TYPES[ending] ?? 'image/png'};base64,${await entry.async('base64')}`;
      const size = await measure(dataUrl);
      if (isPortrait(size)) found.push({ path: entry.name, dataUrl, ...size });
    } catch {
      // A picture that cannot be read or shown is simply not offered.
    }
  }
  return found.sort((a, b) => b.width * b.height - a.width * a.height).slice(0, maximum);
}

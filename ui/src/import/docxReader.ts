// Reading a Word (.docx) file in the page: its paragraphs with how bold and how large they are,
// the heading level their style gives, their list marks, and its tables a row to a line, turned
// into Markdown (styled headings, "- " bullets, and short, bold or large lines as headings) so
// that the model sees the resume's structure; and the portrait photos among its pictures. Every
// part the document shows is read, in the order a page shows them: page headers, the body,
// footnotes and endnotes, page footers. The package is unpacked away from the page's thread and
// within bounds (docxPackage).
import { childNamed, wordAttribute, wordElements, wordName } from './docxNames';
import type { DocxParts } from './docxPackage';
import { mainDocumentPath, relationshipsOf, type RelatedPart } from './docxRelations';
import { unpackDocxAside } from './docxUnpacking';
import { readFileAsDataUrl } from './fileReading';
import { headingLevelOf, listMarkOf, numberingOf, readDocxStructure, type DocxStructure, type ListMark } from './docxStructure';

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

const BOLD_ON = new Set([null, '', '1', 'true']);

interface RunText {
  element: Element;
  text: string;
}

interface ParagraphWalk {
  text: string;
  runs: RunText[];
  // Text boxes anchored in the paragraph: read afterwards as paragraphs of their own.
  boxes: Element[];
}

// Word stores a drawing twice, as the shape (mc:Choice) and as an older picture of it
// (mc:Fallback); reading both would give a text box's text twice.
function chosenBranch(alternate: Element): Element | undefined {
  return childNamed(alternate, 'mc:Choice') ?? childNamed(alternate, 'mc:Fallback');
}

// A content control still showing its placeholder ("Click here to enter a date") holds the
// form's prompt, not what the user wrote.
function showsPlaceholder(control: Element): boolean {
  const properties = childNamed(control, 'w:sdtPr');
  const mark = properties && childNamed(properties, 'w:showingPlcHdr');
  return mark !== undefined && !['0', 'false', 'off'].includes(wordAttribute(mark, 'w:val') ?? '');
}

function addText(walk: ParagraphWalk, openRuns: RunText[], text: string): void {
  walk.text += text;
  for (const run of openRuns) run.text += text;
}

// One pass over a paragraph's elements: its text is every w:t in it, tabs and breaks as
// whitespace, and every run it holds (w:r) collects the text inside that run. Walking the tree
// once is much faster than asking each element for its descendants on a large document.
function walkParagraph(element: Element, walk: ParagraphWalk, openRuns: RunText[]): void {
  for (let child = element.firstElementChild; child; child = child.nextElementSibling) {
    switch (wordName(child)) {
      case 'w:t':
        addText(walk, openRuns, child.textContent ?? '');
        break;
      case 'w:noBreakHyphen':
        addText(walk, openRuns, '-');
        break;
      case 'w:tab':
      case 'w:ptab':
        addText(walk, openRuns, '\t');
        break;
      case 'w:br':
      case 'w:cr':
        addText(walk, openRuns, '\n');
        break;
      case 'w:r': {
        const run = { element: child, text: '' };
        walk.runs.push(run);
        walkParagraph(child, walk, [...openRuns, run]);
        break;
      }
      // Properties hold tab stops (w:tabs/w:tab), not text; moved text is read where it went to.
      case 'w:pPr':
      case 'w:rPr':
      case 'w:moveFrom':
        break;
      case 'w:sdt':
        if (!showsPlaceholder(child)) walkParagraph(child, walk, openRuns);
        break;
      case 'mc:AlternateContent': {
        const branch = chosenBranch(child);
        if (branch) walkParagraph(branch, walk, openRuns);
        break;
      }
      case 'w:txbxContent':
        walk.boxes.push(child);
        break;
      default:
        if (child.firstElementChild) walkParagraph(child, walk, openRuns);
    }
  }
}

function readParagraph(element: Element, structure: DocxStructure, into: DocxParagraph[]): void {
  const walk: ParagraphWalk = { text: '', runs: [], boxes: [] };
  walkParagraph(element, walk, []);
  const text = walk.text.trim();
  if (text !== '') into.push(describeParagraph(element, text, walk.runs, structure));
  for (const box of walk.boxes) readBlocks(box, structure, into);
}

function describeParagraph(element: Element, text: string, runs: RunText[], structure: DocxStructure): DocxParagraph {
  const properties = childNamed(element, 'w:pPr');
  const styleElement = properties && childNamed(properties, 'w:pStyle');
  const styleId = styleElement ? wordAttribute(styleElement, 'w:val') : null;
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
    if (bold && BOLD_ON.has(wordAttribute(bold, 'w:val'))) boldCount += length;
    const size = childNamed(properties, 'w:sz');
    if (size) {
      const value = Number(wordAttribute(size, 'w:val') ?? 0);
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

// A cell's paragraphs (and tables nested in it) on one line.
function cellText(cell: Element, structure: DocxStructure): string {
  const blocks: DocxParagraph[] = [];
  readBlocks(cell, structure, blocks);
  return blocks.map((block) => block.text.replace(/\s*\n\s*/g, ' ')).join(' ');
}

function readTableRows(table: Element, structure: DocxStructure, into: DocxParagraph[]): void {
  for (let row = table.firstElementChild; row; row = row.nextElementSibling) {
    if (wordName(row) !== 'w:tr') continue;
    const cells: string[] = [];
    for (let cell = row.firstElementChild; cell; cell = cell.nextElementSibling) if (wordName(cell) === 'w:tc') cells.push(cellText(cell, structure));
    const text = cells.filter((cell) => cell !== '').join(CELL_SEPARATOR);
    if (text !== '') into.push({ text, bold: false, fontSize: 0, tableRow: true });
  }
}

// The body in reading order: every paragraph, then the text boxes it anchors, and each table a
// row at a time (its cells' paragraphs are read as part of the row, not on their own). Content
// controls, tracked insertions and the like are looked into; properties, text moved away and
// placeholders are not.
function readBlocks(container: Element, structure: DocxStructure, into: DocxParagraph[]): void {
  for (let child = container.firstElementChild; child; child = child.nextElementSibling) {
    switch (wordName(child)) {
      case 'w:tbl':
        readTableRows(child, structure, into);
        break;
      case 'w:p':
        readParagraph(child, structure, into);
        break;
      case 'mc:AlternateContent': {
        const branch = chosenBranch(child);
        if (branch) readBlocks(branch, structure, into);
        break;
      }
      case 'w:sectPr':
      case 'w:tblPr':
      case 'w:tcPr':
      case 'w:moveFrom':
        break;
      case 'w:sdt':
        if (!showsPlaceholder(child)) readBlocks(child, structure, into);
        break;
      default:
        if (child.firstElementChild) readBlocks(child, structure, into);
    }
  }
}

// The page's own decoder is much faster on a large body than the zip library's string reading.
function partParser(parts: DocxParts): (path: string) => Document | null {
  return (path) => {
    const bytes = parts[path];
    if (!bytes) return null;
    const xml = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'application/xml');
    return xml.getElementsByTagName('parsererror').length > 0 ? null : xml;
  };
}

const UNREADABLE_BODY = 'Word 文件正文格式无法解析，请另存为 .docx 后重试。';

// The parts a page shows around the body, in the order it shows them; a header or footer that
// repeats one already read (the first page's and the others' often do) adds nothing.
const SHOWN_BEFORE_BODY = ['header'];
const SHOWN_AFTER_BODY = ['footnotes', 'endnotes', 'footer'];
const REPEATING_KINDS = new Set(['header', 'footer']);

function readShownParts(related: RelatedPart[], kinds: string[], parse: (path: string) => Document | null, structure: DocxStructure, into: DocxParagraph[]): void {
  const seen = new Set<string>();
  for (const kind of kinds) {
    for (const part of related.filter((candidate) => candidate.kind === kind)) {
      const xml = parse(part.path);
      if (!xml) throw new Error(UNREADABLE_BODY);
      const paragraphs: DocxParagraph[] = [];
      readBlocks(xml.documentElement, structure, paragraphs);
      for (const paragraph of paragraphs) {
        if (REPEATING_KINDS.has(kind) && seen.has(paragraph.text)) continue;
        seen.add(paragraph.text);
        into.push(paragraph);
      }
    }
  }
}

export async function readDocxParagraphs(bytes: ArrayBuffer | Uint8Array): Promise<DocxParagraph[]> {
  const parts = await unpackDocxAside(bytes, 'text');
  const parse = partParser(parts);
  const bodyPath = mainDocumentPath(parse);
  if (!parts[bodyPath]) throw new Error('这个 Word 文件里没有可读取的正文（word/document.xml）。请确认文件没有损坏。');
  const xml = parse(bodyPath);
  if (!xml) throw new Error(UNREADABLE_BODY);
  // A package without relationship lists (some converters write none) keeps the usual names.
  const related = relationshipsOf(parse, bodyPath) ?? [
    { kind: 'styles', path: 'word/styles.xml' },
    { kind: 'numbering', path: 'word/numbering.xml' },
  ];
  const partOfKind = (kind: string) => {
    const part = related.find((candidate) => candidate.kind === kind);
    return part ? parse(part.path) : null;
  };
  // Styles and numbering only add structure: a file without them, or with a broken one, still reads.
  const structure = readDocxStructure(partOfKind('styles'), partOfKind('numbering'));
  const paragraphs: DocxParagraph[] = [];
  readShownParts(related, SHOWN_BEFORE_BODY, parse, structure, paragraphs);
  const root = wordElements(xml, 'w:body')[0];
  if (root) readBlocks(root, structure, paragraphs);
  readShownParts(related, SHOWN_AFTER_BODY, parse, structure, paragraphs);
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
  const pictures = await unpackDocxAside(bytes, 'pictures');
  const found: DocxPortrait[] = [];
  for (const [path, picture] of Object.entries(pictures)) {
    try {
      const ending = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
      const dataUrl = await readFileAsDataUrl(new Blob([picture as BlobPart], { type: PICTURE_TYPES[ending] ?? 'image/png' }));
      const size = await measure(dataUrl);
      if (isPortrait(size)) found.push({ path, dataUrl, ...size });
    } catch {
      // A picture that cannot be read or shown is simply not offered.
    }
  }
  return found.sort((a, b) => b.width * b.height - a.width * a.height).slice(0, maximum);
}

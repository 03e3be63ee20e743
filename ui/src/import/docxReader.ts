// Reading a Word (.docx) file in the page: its paragraphs with how bold and how large they are,
// turned into Markdown where short, bold or large lines become headings, so that the model sees
// the resume's structure; and the portrait photos among its pictures. The zip library is loaded
// on first use only.

export interface DocxParagraph {
  text: string;
  bold: boolean;
  // Half points, as the file stores it; 0 when no run gives a size.
  fontSize: number;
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

function childNamed(element: Element, name: string): Element | undefined {
  for (let child = element.firstElementChild; child; child = child.nextElementSibling) if (child.tagName === name) return child;
  return undefined;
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

function readParagraph(element: Element): DocxParagraph | null {
  const collected = { text: '' };
  const runs: RunText[] = [];
  collectTexts(element, collected, [], runs);
  const text = collected.text.trim();
  if (text === '') return null;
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
  return { text, bold: total > 0 && boldCount >= total / 2, fontSize };
}

export async function readDocxParagraphs(bytes: ArrayBuffer | Uint8Array): Promise<DocxParagraph[]> {
  const zip = await openZip(bytes);
  const entry = zip.file('word/document.xml');
  if (!entry) throw new Error('这个 Word 文件里没有可读取的正文（word/document.xml）。请确认文件没有损坏。');
  // The page's own decoder is much faster on a large body than the zip library's string reading.
  const text = new TextDecoder().decode(await entry.async('uint8array'));
  const xml = new DOMParser().parseFromString(text, 'application/xml');
  if (xml.getElementsByTagName('parsererror').length > 0) throw new Error('Word 文件正文格式无法解析，请另存为 .docx 后重试。');
  const paragraphs: DocxParagraph[] = [];
  for (const element of Array.from(xml.getElementsByTagName('w:p'))) {
    const paragraph = readParagraph(element);
    if (paragraph) paragraphs.push(paragraph);
  }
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

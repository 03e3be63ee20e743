// Turns the text items pdf.js reads from a page into lines: a plain grouping by raw y for whole
// documents, and a geometric layout in page pixels that also tells where each line ends, which
// the acceptance of printed resumes measures. Pure: items in, texts out.

export interface PdfTextItem {
  str: string;
  transform: number[];
  width?: number;
  height?: number;
  fontName?: string;
  hasEOL?: boolean;
}

export interface LineFragment {
  text: string;
  x: number;
  width: number;
  height: number;
}

export interface PageTextLine {
  bottom: number;
  text: string;
}

export interface PageTextLayout {
  lines: PageTextLine[];
  textInContentOrder: string;
}

export interface PageViewportGeometry {
  width: number;
  height: number;
  transform: number[];
}

export type PdfFontStyles = Record<string, { descent?: unknown } | undefined>;

// Chromium embeds CJK fonts whose character maps name some ideographs by their Kangxi radical
// code points (⼯ for 工, ⽬ for 目); read back as radicals they would break CJK joining and
// every text comparison, so they are read as the ideographs they stand for.
const RADICAL_CODE_POINTS = /[\u2e80-\u2fdf]/g;

function readableText(text: string): string {
  return text.replace(RADICAL_CODE_POINTS, (radical) => radical.normalize('NFKC'));
}

// pdf.js also yields marked-content records without text; only real text items take part.
export function usableTextItems(items: readonly unknown[]): PdfTextItem[] {
  return items
    .filter(
      (item): item is PdfTextItem =>
        typeof item === 'object' &&
        item !== null &&
        typeof (item as PdfTextItem).str === 'string' &&
        Array.isArray((item as PdfTextItem).transform),
    )
    .map((item) => ({ ...item, str: readableText(item.str) }));
}

export function isCjkChar(character: string): boolean {
  const code = character.charCodeAt(0);
  return (
    (code >= 0x4e00 && code <= 0x9fff) ||
    (code >= 0x3400 && code <= 0x4dbf) ||
    (code >= 0x3040 && code <= 0x30ff) ||
    (code >= 0xff00 && code <= 0xffef) ||
    (code >= 0x3000 && code <= 0x303f)
  );
}

const DEFAULT_FRAGMENT_HEIGHT = 12;

// A gap wider than half the text height is a word space the PDF does not spell out, except
// between two CJK characters, which are never separated by blanks. pdf.js itself fills wide
// gaps with items holding only a blank; those count as such a gap, so they too vanish between
// CJK characters.
export function joinLineFragments(fragments: readonly LineFragment[]): string {
  let text = '';
  let previousEnd = 0;
  let blankItemPending = false;
  for (const fragment of fragments) {
    if (fragment.text.trim() === '') {
      blankItemPending ||= fragment.text !== '';
      continue;
    }
    if (text !== '') {
      const height = Number.isFinite(fragment.height) && fragment.height > 0 ? fragment.height : DEFAULT_FRAGMENT_HEIGHT;
      const wideGap = blankItemPending || fragment.x - previousEnd > height / 2;
      const bothCjk = isCjkChar(text[text.length - 1]) && isCjkChar(fragment.text[0]);
      if (wideGap && !bothCjk && !/\s$/.test(text)) text += ' ';
    }
    text += fragment.text;
    previousEnd = fragment.x + fragment.width;
    blankItemPending = false;
  }
  return text.replace(/\s+$/, '');
}

const RAW_LINE_TOLERANCE = 2;
// Word spaces, tabs inside a sentence and justified text stay well below this many text heights;
// a gap this wide between two items on one baseline is the space between two columns.
const COLUMN_GAP_HEIGHTS = 1.5;
// A column is a run of lines, not one line with a date pushed to its right end.
const MIN_COLUMN_LINES = 3;

type Segment = LineFragment[];
// One baseline's text, cut into the pieces that wide gaps separate, left to right.
type Row = Segment[];

function rawFragment(item: PdfTextItem): LineFragment {
  return { text: item.str, x: item.transform[4], width: item.width ?? 0, height: item.height ?? 0 };
}

const segmentStart = (segment: Segment) => segment[0].x;
const segmentEnd = (segment: Segment) => segment[segment.length - 1].x + segment[segment.length - 1].width;
const rowText = (row: Row) => joinLineFragments(row.flat());

function segmentsOf(fragments: LineFragment[]): Row {
  const row: Row = [];
  for (const fragment of fragments) {
    const current = row[row.length - 1];
    const height = Number.isFinite(fragment.height) && fragment.height > 0 ? fragment.height : DEFAULT_FRAGMENT_HEIGHT;
    // Blank items fill gaps; they belong to the text before them and bridge nothing.
    if (current && (fragment.text.trim() === '' || fragment.x - segmentEnd(current.filter((piece) => piece.text.trim() !== '')) <= COLUMN_GAP_HEIGHTS * height)) current.push(fragment);
    else if (fragment.text.trim() !== '') row.push([fragment]);
  }
  return row;
}

const crosses = (row: Row, gutter: number) => row.some((segment) => segmentStart(segment) < gutter && segmentEnd(segment) > gutter);
const splits = (row: Row, gutter: number) => !crosses(row, gutter) && row.some((segment) => segmentEnd(segment) <= gutter) && row.some((segment) => segmentStart(segment) >= gutter);

// The left edge of a column is where the text after a wide gap starts; the edge that most lines
// are cut at is the page's gutter.
function bestGutter(rows: Row[]): number | null {
  let best: number | null = null;
  let bestCount = 0;
  for (const row of rows) {
    for (const segment of row.slice(1)) {
      const gutter = segmentStart(segment) - 0.5;
      const count = rows.filter((candidate) => splits(candidate, gutter)).length;
      if (count > bestCount) {
        best = gutter;
        bestCount = count;
      }
    }
  }
  return bestCount >= MIN_COLUMN_LINES ? best : null;
}

// Lines in reading order: where a run of lines is cut by the gutter, its left column is read
// down, then its right one (each again cut where it holds columns of its own); a line that
// crosses the gutter, such as a heading across the page, is read where it stands.
function orderedLines(rows: Row[]): string[] {
  const gutter = bestGutter(rows);
  if (gutter === null) return rows.map(rowText);
  const lines: string[] = [];
  let band: Row[] = [];
  const closeBand = () => {
    if (band.filter((row) => splits(row, gutter)).length >= MIN_COLUMN_LINES) {
      const side = (keep: (segment: Segment) => boolean) => band.map((row) => row.filter(keep)).filter((row) => row.length > 0);
      lines.push(...orderedLines(side((segment) => segmentEnd(segment) <= gutter)), ...orderedLines(side((segment) => segmentStart(segment) >= gutter)));
    } else {
      lines.push(...band.map(rowText));
    }
    band = [];
  };
  for (const row of rows) {
    if (crosses(row, gutter)) {
      closeBand();
      lines.push(rowText(row));
    } else {
      band.push(row);
    }
  }
  closeBand();
  return lines;
}

export function groupTextLines(items: readonly PdfTextItem[]): string {
  const lines: { y: number; items: PdfTextItem[] }[] = [];
  for (const item of items) {
    if (item.str === '') continue;
    const y = item.transform[5];
    const line = lines.find((candidate) => Math.abs(candidate.y - y) <= RAW_LINE_TOLERANCE);
    if (line) line.items.push(item);
    else lines.push({ y, items: [item] });
  }
  const rows = lines
    .sort((a, b) => b.y - a.y)
    .map((line) => segmentsOf([...line.items].sort((a, b) => a.transform[4] - b.transform[4]).map(rawFragment)))
    .filter((row) => row.length > 0);
  return orderedLines(rows)
    .join('\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

// Glyph codes of a font that maps none of them to characters come out as control codes, private
// use code points or replacement characters.
const UNMAPPED_GLYPH = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f-\u009f\ue000-\uf8ff\ufffd]/u;
const UNMAPPED_SHARE = 0.3;
const ROTATED_SHARE = 0.2;

// Whether a page's text can stand for it: not when much of it is glyph codes no character stands
// behind (what the model would get is noise), nor when much of it runs at an angle (no line order
// holds it). Such a page is read from its picture, like a scan.
export function pageReadsAsText(items: readonly PdfTextItem[]): boolean {
  let characters = 0;
  let unmapped = 0;
  let rotated = 0;
  for (const item of items) {
    const [a, b, c] = item.transform;
    const angled = Math.abs(b) > Math.abs(a) * 0.05 || Math.abs(c) > Math.abs(a) * 0.05;
    for (const character of item.str) {
      if (/\s/u.test(character)) continue;
      characters += 1;
      if (UNMAPPED_GLYPH.test(character)) unmapped += 1;
      if (angled) rotated += 1;
    }
  }
  return characters === 0 || (unmapped <= characters * UNMAPPED_SHARE && rotated <= characters * ROTATED_SHARE);
}

interface PlacedFragment extends LineFragment {
  baseline: number;
  bottom: number;
  endOfLine: boolean;
}

const DEFAULT_DESCENT = -0.2;
const EDGE_SLACK_PX = 2;

function fontDescent(styles: PdfFontStyles, fontName: string | undefined): number {
  const descent = fontName === undefined ? undefined : styles[fontName]?.descent;
  return typeof descent === 'number' && Number.isFinite(descent) ? descent : DEFAULT_DESCENT;
}

function placeFragment(
  item: PdfTextItem,
  viewport: PageViewportGeometry,
  verticalScale: number,
  styles: PdfFontStyles,
): PlacedFragment | null {
  const [a, b, c, d, e, f] = viewport.transform;
  const [p, q, r, s, x, y] = item.transform;
  const start = a * x + c * y + e;
  const baseline = b * x + d * y + f;
  const height = Math.hypot(r, s) * verticalScale;
  const advance = ((a * p + c * q) * (item.width ?? 0)) / Math.hypot(p, q);
  const end = start + advance;
  if (item.str === '' || !Number.isFinite(end) || !Number.isFinite(baseline)) return null;
  if (baseline <= 0 || baseline > viewport.height) return null;
  const left = Math.min(start, end);
  const right = Math.max(start, end);
  if (left < -EDGE_SLACK_PX || right > viewport.width + EDGE_SLACK_PX) return null;
  const descent = fontDescent(styles, item.fontName);
  return {
    text: item.str,
    x: left,
    width: Math.abs(advance),
    height,
    baseline,
    bottom: Math.min(viewport.height, baseline + Math.max(0, -descent * height)),
    endOfLine: item.hasEOL === true,
  };
}

// Coordinates are CSS pixels of the given viewport, origin at the page's top left.
export function layoutPageText(
  items: readonly PdfTextItem[],
  viewport: PageViewportGeometry,
  styles: PdfFontStyles = {},
): PageTextLayout {
  const verticalScale = Math.hypot(viewport.transform[2], viewport.transform[3]);
  const tolerance = 2 * verticalScale;
  const fragments = items
    .map((item) => placeFragment(item, viewport, verticalScale, styles))
    .filter((fragment): fragment is PlacedFragment => fragment !== null);

  const lines: { baseline: number; bottom: number; fragments: PlacedFragment[] }[] = [];
  for (const fragment of fragments) {
    const line = lines.find((candidate) => Math.abs(candidate.baseline - fragment.baseline) <= tolerance);
    if (line) {
      line.fragments.push(fragment);
      line.bottom = Math.max(line.bottom, fragment.bottom);
    } else {
      lines.push({ baseline: fragment.baseline, bottom: fragment.bottom, fragments: [fragment] });
    }
  }

  const runs: PlacedFragment[][] = [];
  fragments.forEach((fragment, position) => {
    const previous = fragments[position - 1];
    const startsRun =
      previous === undefined || previous.endOfLine || Math.abs(fragment.baseline - previous.baseline) > tolerance;
    if (startsRun) runs.push([fragment]);
    else runs[runs.length - 1].push(fragment);
  });

  return {
    lines: lines
      .sort((first, second) => first.baseline - second.baseline)
      .map((line) => ({
        bottom: line.bottom,
        text: joinLineFragments([...line.fragments].sort((first, second) => first.x - second.x)),
      })),
    textInContentOrder: runs.map((run) => joinLineFragments(run)).join('\n'),
  };
}

import { describe, expect, it } from 'vitest';
import { isA4PageSize } from './pageGeometry';
import { bytesToBase64, copyPdfBytes, hasPdfHeader } from './pdfBytes';
import { groupTextLines, isCjkChar, joinLineFragments, layoutPageText, pageReadsAsText, usableTextItems, type PdfTextItem } from './textLayout';

// An A4 page viewport at 96/72, as pdf.js gives it: y flipped, origin at the top left.
const SCALE = 96 / 72;
const A4_VIEWPORT = { width: 595.28 * SCALE, height: 841.89 * SCALE, transform: [SCALE, 0, 0, -SCALE, 0, 841.89 * SCALE] };

function item(str: string, x: number, y: number, width = str.length * 6, size = 10, extra: Partial<PdfTextItem> = {}): PdfTextItem {
  return { str, transform: [size, 0, 0, size, x, y], width, height: size, fontName: 'f1', hasEOL: false, ...extra };
}

describe('joining line fragments', () => {
  it.each([
    ['CJK pieces join without a blank across a wide gap', '项目', '经历', 20, '项目经历'],
    ['Latin words get one blank across a wide gap', 'React', 'Native', 20, 'React Native'],
    ['a narrow gap adds nothing', 'React', 'Native', 5, 'ReactNative'],
    ['a text already ending in a blank gets no second one', 'React ', 'Native', 20, 'React Native'],
    ['CJK next to Latin is separated', '熟悉', 'React', 20, '熟悉 React'],
  ])('%s', (_case, first, second, gap, expected) => {
    const fragments = [
      { text: first, x: 0, width: 40, height: 14 },
      { text: second, x: 40 + gap, width: 40, height: 14 },
    ];
    expect(joinLineFragments(fragments)).toBe(expected);
  });

  it('treats the blank items pdf.js puts into wide gaps as gaps', () => {
    const withBlank = (first: string, second: string) =>
      joinLineFragments([
        { text: first, x: 0, width: 21, height: 10.5 },
        { text: ' ', x: 21, width: 20, height: 10.5 },
        { text: second, x: 41, width: 21, height: 10.5 },
      ]);
    expect([withBlank('项目', '经历'), withBlank('React', 'Native'), withBlank('熟悉', 'Go')]).toEqual(['项目经历', 'React Native', '熟悉 Go']);
  });

  it('uses 12 as the height of a fragment without one and trims trailing white space', () => {
    expect(joinLineFragments([{ text: 'a', x: 0, width: 5, height: 0 }, { text: 'b', x: 11, width: 5, height: 0 }])).toBe('ab');
    expect(joinLineFragments([{ text: 'a', x: 0, width: 5, height: 0 }, { text: 'b  ', x: 12, width: 5, height: 0 }])).toBe('a b');
  });

  it('counts the CJK ranges by UTF-16 unit', () => {
    expect(['中', '㐀', 'あ', 'カ', '，', '。', 'Ａ'].every(isCjkChar)).toBe(true);
    expect(['a', '1', 'é', ' ', '한'].some(isCjkChar)).toBe(false);
  });
});

describe('grouping raw text items', () => {
  it('groups by y within 2 units, top line first, items by x, and trims blank runs', () => {
    const items = [
      item('world', 60, 700.5, 30),
      item('Second', 10, 680),
      item('Hello', 10, 702, 30),
      item('', 10, 660),
      item('apart', 10, 697),
    ];
    expect(groupTextLines(items)).toBe('Hello world\napart\nSecond');
    expect(groupTextLines([item('', 0, 0)])).toBe('');
  });

  it('keeps only text items with a transform list', () => {
    const raw = [item('a', 0, 0), { type: 'beginMarkedContent' }, { str: 'b' }, null, { str: 3, transform: [] }];
    expect(usableTextItems(raw).map((entry) => entry.str)).toEqual(['a']);
  });

  it('reads Kangxi radical code points as the ideographs they print', () => {
    const items = usableTextItems([item('项\u2f6c', 10, 700, 20), item('经历', 50, 700, 20), item('\u2f2f作', 10, 680, 20)]);
    expect(groupTextLines(items)).toBe('项目经历\n工作');
  });
});

// A page as two-column resumes lay it out: a heading across the page, then a left and a right
// column whose lines share baselines, then a line across the page again. Items are 6 units a
// character wide for Latin text and 10 for CJK, 10 units high.
function twoColumnPage(left: string[], right: string[], cjk: boolean): PdfTextItem[] {
  const width = (text: string) => text.length * (cjk ? 10 : 6);
  const rows = Math.max(left.length, right.length);
  return [
    item(cjk ? '王小明 求职意向：后端开发工程师' : 'Wang Xiaoming, Backend Engineer', 50, 800, 300),
    ...Array.from({ length: rows }, (_, row) => [
      ...(left[row] ? [item(left[row], 50, 770 - row * 14, width(left[row]))] : []),
      ...(right[row] ? [item(right[row], 260, 770 - row * 14, width(right[row]))] : []),
    ]).flat(),
    item(cjk ? '以上信息真实有效，欢迎联系我' : 'References available on request at any time', 50, 770 - rows * 14 - 20, 300),
  ];
}

describe('the reading order of columns', () => {
  it.each([
    [
      'Chinese',
      ['工作经历', '主导从单', '体架构迁移'],
      ['专业技能', '熟悉分布式系统设计', '熟悉消息队列', '了解容器编排'],
      '王小明 求职意向：后端开发工程师\n工作经历\n主导从单\n体架构迁移\n专业技能\n熟悉分布式系统设计\n熟悉消息队列\n了解容器编排\n以上信息真实有效，欢迎联系我',
    ],
    [
      'English',
      ['Experience', 'Built the billing and', 'cut invoice time by 40%'],
      ['Skills', 'Go, Java, PostgreSQL,', 'Kafka, Kubernetes,'],
      'Wang Xiaoming, Backend Engineer\nExperience\nBuilt the billing and\ncut invoice time by 40%\nSkills\nGo, Java, PostgreSQL,\nKafka, Kubernetes,\nReferences available on request at any time',
    ],
  ])('reads each %s column down before the next, and lines across the page where they stand', (_, left, right, expected) => {
    expect(groupTextLines(twoColumnPage(left, right, _ === 'Chinese'))).toBe(expected);
  });

  it('keeps a line whose date sits at its right end, and word gaps, on the line', () => {
    const items = [
      item('Acme Corp', 50, 700, 54),
      item('2019–2021', 480, 700, 54),
      item('Built', 50, 686, 30),
      item('the ledger', 86, 686, 60),
      item('Beta Ltd', 50, 672, 48),
      item('2021–2024', 480, 672, 54),
    ];
    expect(groupTextLines(items)).toBe('Acme Corp 2019–2021\nBuilt the ledger\nBeta Ltd 2021–2024');
  });
});

describe('pages whose text cannot stand for them', () => {
  const rotated = (text: string) => item(text, 20, 400, 60, 10, { transform: [0, 10, -10, 0, 20, 400] });
  it.each([
    ['ordinary text', true, [item('熟悉分布式系统设计', 50, 700), item('Go, Java', 50, 680)]],
    ['no text at all', true, []],
    ['glyph codes mapped to no character', false, [item('\u0003\u0011\u0024\u0005 \u0012', 50, 700), item('\ue001\ue002\ue003', 50, 680), item('ok', 50, 660)]],
    ['mostly text at an angle', false, [rotated('Curriculum vitae of'), item('Li Lei', 50, 700)]],
    ['a little text at an angle', true, [rotated('CV'), item('Li Lei, backend engineer in Hangzhou', 50, 700)]],
  ])('%s reads as text: %s', (_, readable, items) => {
    expect(pageReadsAsText(items as PdfTextItem[])).toBe(readable);
  });
});

describe('page text layout', () => {
  it('puts baselines 2 units apart on one line and 3 apart on two, bottoms from the descent', () => {
    const layout = layoutPageText(
      [item('Left', 50, 800, 24), item('right', 90, 798, 30), item('Next', 50, 770, 24), item('down', 90, 767, 24)],
      A4_VIEWPORT,
      { f1: { descent: -0.25 } },
    );
    expect(layout.lines.map((line) => line.text)).toEqual(['Left right', 'Next', 'down']);
    const baseline = (841.89 - 798) * SCALE;
    expect(layout.lines[0].bottom).toBeCloseTo(baseline + 0.25 * 10 * SCALE, 5);
    expect(layout.textInContentOrder).toBe('Left right\nNext\ndown');
  });

  it('takes −0.2 as the descent when the style has none', () => {
    const [line] = layoutPageText([item('x', 50, 800)], A4_VIEWPORT, { f1: { descent: Number.NaN } }).lines;
    expect(line.bottom).toBeCloseTo((841.89 - 800) * SCALE + 0.2 * 10 * SCALE, 5);
  });

  it('drops items off the page: below the bottom, above the top, or starting 10 px left of it', () => {
    const layout = layoutPageText(
      [item('kept', 50, 400), item('below', 50, -5), item('above', 50, 845), item('left', -10 / SCALE, 300), item('', 50, 200)],
      A4_VIEWPORT,
    );
    expect(layout.lines.map((line) => line.text)).toEqual(['kept']);
  });

  it('orders the content runs by end-of-line marks and baseline moves, lines by position', () => {
    // A two-column page in content order: the right column's line is read after the left one's.
    const layout = layoutPageText(
      [item('左栏第一行', 50, 700, 50, 10, { hasEOL: true }), item('右栏', 300, 700, 20), item('第二行', 50, 680, 30)],
      A4_VIEWPORT,
    );
    expect(layout.textInContentOrder).toBe('左栏第一行\n右栏\n第二行');
    expect(layout.lines.map((line) => line.text)).toEqual(['左栏第一行右栏', '第二行']);
  });
});

describe('PDF bytes and page geometry', () => {
  const encode = (text: string) => Array.from(text, (character) => character.charCodeAt(0));

  it('tests the five-character header', () => {
    expect(hasPdfHeader(encode('%PDF-1.7 broken'))).toBe(true);
    expect(hasPdfHeader(new Uint8Array(encode('%PDF-')).buffer)).toBe(true);
    expect(hasPdfHeader(encode('%PDF'))).toBe(false);
    expect(hasPdfHeader(encode('<html>'))).toBe(false);
  });

  it('copies the bytes so the caller keeps its own', () => {
    const original = new Uint8Array([1, 2, 3]);
    const copy = copyPdfBytes(original);
    copy[0] = 9;
    expect(original[0]).toBe(1);
    expect(Array.from(copyPdfBytes([4, 5]))).toEqual([4, 5]);
  });

  it('encodes base64 across the 32,768-byte pieces', () => {
    const bytes = new Uint8Array(70_000).map((_, index) => index % 251);
    const decoded = Uint8Array.from(atob(bytesToBase64(bytes)), (character) => character.charCodeAt(0));
    expect(decoded).toEqual(bytes);
    expect(bytesToBase64(new Uint8Array([0xfb, 0xff]))).toBe('+/8=');
  });

  it.each([
    [{ width: 793.7, height: 1122.5 }, true],
    [{ width: 793.28, height: 1122.56 }, true],
    [{ width: 798, height: 1127 }, true],
    [{ width: 816, height: 1056 }, false],
    [{ width: 794, height: 1128 }, false],
  ])('%o is A4: %s', (size, expected) => {
    expect(isA4PageSize(size)).toBe(expected);
  });
});

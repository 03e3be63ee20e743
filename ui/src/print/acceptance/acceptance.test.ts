import { describe, expect, it } from 'vitest';
import { defaultThemeConfig, type ThemeConfig } from '../../records/document';
import type { FitSection } from '../budget/applyPageBudget';
import type { PageTextLayout } from '../pageReading/textLayout';
import { alternativeContentSet, enlargedFontScales, midpointTheme } from './candidates';
import { factMatchers } from './factMatchers';
import { fitFailureError } from './fitFailure';
import type { GeneratedDocumentInput } from './generatedDocument';
import { createPrintJudge, type PrintJudgeTemplates } from './printJudge';
import { countWordChars, normalizePrintedText } from './printedText';

// Stands in for the templates' rich-text renderer: bold marks and bullet lists.
const templates: PrintJudgeTemplates = {
  renderRichText: (text) =>
    text.includes('\n')
      ? `<ul>${text
          .split('\n')
          .map((line) => `<li>${line.replace(/^- /, '')}</li>`)
          .join('')}</ul>`
      : text.replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>').replace(/&/g, '&amp;'),
  marginKeepingTemplates: new Set(['modern']),
};

const document: GeneratedDocumentInput = {
  title: 'Backend resume',
  template: 'classic',
  language: 'en',
  themeJson: '{}',
  sections: [
    { sectionType: 'personal_info', title: 'Profile', content: { fullName: 'Li Wei', email: 'li.wei@example.com', avatar: 'data:x', customLinks: [{ label: 'Blog', url: 'https://blog.example' }] } },
    { sectionType: 'work_experience', title: 'Experience', content: { items: [] } },
  ],
};

const PAGE_HEIGHT = 1123;
const theme = { margin: { top: 24, right: 24, bottom: 24, left: 24 } };
// 24 + (1123 − 48) × 0.9
const FILL_LINE = 991.5;

function bodyLines(count: number, lastBottom: number): PageTextLayout['lines'] {
  return Array.from({ length: count }, (_, index) => ({
    text: `Built and operated payment service number ${index + 1}`,
    bottom: lastBottom - (count - 1 - index) * 20,
  }));
}

function layout(lines: PageTextLayout['lines'], text = lines.map((line) => line.text).join('\n')): PageTextLayout {
  return { lines, textInContentOrder: text };
}

describe('the print judge', () => {
  const judge = createPrintJudge(document, [], templates);

  it.each([
    ['16 body lines reaching the fill line', bodyLines(16, FILL_LINE), 'accepted'],
    ['15 body lines reaching the bottom', bodyLines(15, 1100), 'short'],
    ['16 body lines ending above the fill line', bodyLines(16, FILL_LINE - 1), 'short'],
    ['16 lines of which two repeat', [...bodyLines(14, 900), ...bodyLines(2, 1000).map((line) => ({ ...line, text: 'Built and operated payment service number 1' }))], 'short'],
  ])('%s: %s', (_case, lines, verdict) => {
    expect(judge(layout(lines), theme, PAGE_HEIGHT)).toBe(verdict);
  });

  it('does not count headings, the name or contact lines as body text, but counts eight Chinese characters', () => {
    const filler = bodyLines(15, 500);
    const notBody = [
      { text: 'EXPERIENCE', bottom: 1000 },
      { text: 'Li Wei', bottom: 1001 },
      { text: 'Email: li.wei@example.com  Blog: https://blog.example', bottom: 1002 },
      { text: 'Your Name', bottom: 1003 },
    ];
    expect(judge(layout([...filler, ...notBody]), theme, PAGE_HEIGHT)).toBe('short');
    expect(judge(layout([...filler, { text: '负责支付系统架构', bottom: 1000 }]), theme, PAGE_HEIGHT)).toBe('accepted');
  });

  it('fills to 90 % of the whole page for a template that keeps its own margins', () => {
    const modern = createPrintJudge({ ...document, template: 'modern' }, [], templates);
    expect(modern(layout(bodyLines(16, 1000)), theme, PAGE_HEIGHT)).toBe('short');
    expect(modern(layout(bodyLines(16, 1011)), theme, PAGE_HEIGHT)).toBe('accepted');
  });

  it('is unreadable without any word character, and misses an absent fact', () => {
    expect(judge(layout([{ text: '•  —  ·', bottom: 1000 }]), theme, PAGE_HEIGHT)).toBe('unreadable');
    expect(judge(layout([]), theme, PAGE_HEIGHT)).toBe('unreadable');
    const strict = createPrintJudge(document, ['Kafka Streams', '  '], templates);
    expect(strict(layout(bodyLines(16, FILL_LINE)), theme, PAGE_HEIGHT)).toBe('missing');
  });

  it.each([
    ['two Latin words in lower case with two blanks', 'Kafka Streams', 'used kafka  streams daily', 'accepted'],
    ['a fact across a line break of the content order', 'Kafka Streams', 'used Kafka\nStreams daily', 'accepted'],
    ['a fact printed without its bold marks', 'cut costs **40%**', 'we cut costs 40% in a year', 'accepted'],
    ['a fact holding an ampersand', 'R&D lead', 'was R&D lead', 'accepted'],
    ['a number inside a decimal', '5 years', 'GPA 2.5 years', 'missing'],
    ['a word inside a longer word', 'Java', 'JavaScript only', 'missing'],
  ])('finds or misses %s', (_case, fact, printed, verdict) => {
    const lines = [...bodyLines(16, FILL_LINE), { text: printed, bottom: 100 }];
    const factJudge = createPrintJudge(document, [fact], templates);
    expect(factJudge(layout(lines, lines.map((line) => line.text).join('\n')), theme, PAGE_HEIGHT)).toBe(verdict);
  });

  it('matches a listed fact as it prints, bullets gone', () => {
    const patterns = factMatchers('- Go\n- Rust', templates.renderRichText);
    expect(patterns.some((pattern) => pattern.test('go rust'))).toBe(true);
  });
});

describe('printed text', () => {
  it.each([
    ['Ｒｅａｃｔ\u00ad–Native', 'react-native'],
    ['“Quoted” ‘word’ 2019—2023 −5', '"quoted" \'word\' 2019-2023 -5'],
    ['住戶\u200b管理', '住户管理'],
  ])('normalises %j', (text, expected) => {
    expect(normalizePrintedText(text)).toBe(expected);
  });

  it('weighs CJK characters twice', () => {
    expect([countWordChars('abc 12'), countWordChars('负责支付'), countWordChars('かなカナ한글'), countWordChars('—•·')]).toEqual([5, 8, 12, 0]);
  });
});

describe('failure texts', () => {
  it.each([
    ['short', 'zh-CN', true, '按岗撰写的正文仍不足以填满可读的 A4 单页。请补充具体岗位职责或相关经历，也可以换用其他模板后重新生成。'],
    ['short', 'en', false, 'There is not enough verified content to fill one readable A4 page. Add relevant experience, projects, or achievements and regenerate.'],
    ['missing', 'ZH', false, 'A4 打印稿缺少关键事实。请确认这些事实所在的区块可见，或缩短其他内容后重新生成。'],
    ['unreadable', 'en', true, 'The A4 PDF text could not be read. Check that Chrome or Edge is installed, or retry with a different template and font.'],
    ['overflow', 'en', true, 'The fixed information and essential job content do not fit one readable A4 page. Shorten the longest fixed sections or try a more compact template.'],
    ['overflow', 'zh', false, '当前内容在可读排版下仍超出 A4 单页。请缩短最长的区块，或解锁可精简的区块后重新生成。'],
    ['fixed-overflow', 'zh', true, '基本信息、教育经历和资格证书已超过可读的 A4 单页。请在个人信息页精简过长的固定资料，或换用更紧凑的模板。'],
  ] as const)('%s in %s (model-written %s)', (kind, language, aiAuthored, text) => {
    expect(fitFailureError(kind, language, aiAuthored).message).toBe(text);
  });
});

describe('candidate variations', () => {
  const theme = (overrides: Partial<ThemeConfig>): ThemeConfig => ({ ...defaultThemeConfig, ...overrides });

  it('enlarges the type up to a 16 px body', () => {
    expect(enlargedFontScales(theme({ fontSize: 'large' }))).toEqual([]);
    const medium = enlargedFontScales(theme({ fontSize: 'medium' }));
    expect(medium[0]).toBeCloseTo(1.07, 10);
    expect(medium[1]).toBeCloseTo(16 / 14, 10);
    expect(enlargedFontScales(theme({ fontSize: 'odd', fontScale: 1.1 }))).toEqual([16 / 14]);
    expect(enlargedFontScales(theme({ fontSize: 'small' }))[1]).toBeCloseTo(4 / 3, 10);
  });

  it('takes the spacing halfway and everything else from the compact side', () => {
    const compact = theme({ lineSpacing: 1.15, sectionSpacing: 4, margin: { top: 12, right: 12, bottom: 12, left: 12 }, fontScale: 1.07 });
    const measured = theme({ lineSpacing: 1.55, sectionSpacing: 20, margin: { top: 30, right: 20, bottom: 30, left: 20 }, primaryColor: '#000' });
    expect(midpointTheme(compact, measured)).toEqual({ ...compact, lineSpacing: 1.35, sectionSpacing: 12, margin: { top: 21, right: 16, bottom: 21, left: 16 } });
  });

  it('uses an alternative only when it matches section by section, keeping locked and hidden sections', () => {
    const own: FitSection[] = [
      { sectionType: 'summary', title: 'S', sortOrder: 0, visible: true, content: { text: 'own' } },
      { sectionType: 'skills', title: 'K', sortOrder: 1, visible: true, content: { categories: [] } },
      { sectionType: 'custom', title: 'C', sortOrder: 2, visible: false, content: { items: [] } },
    ];
    const richer = own.map((section) => ({ ...section, content: { rich: true } }));
    expect(alternativeContentSet(own, richer, [1])?.map((section) => section.content)).toEqual([{ rich: true }, { categories: [] }, { items: [] }]);
    expect(alternativeContentSet(own, [richer[1], richer[0], richer[2]])).toBeNull();
    expect(alternativeContentSet(own, richer.slice(0, 2))).toBeNull();
  });
});

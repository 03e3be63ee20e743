import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Resume, ThemeConfig } from '../../records/document';
import { fitByMeasurement } from './fitByMeasurement';
import { fitDocumentToOnePage, fitTailoredResume } from './fitDocuments';
import { toFitInput } from './fitInput';
import { fitResumeToOnePage, printResumeOnOnePage } from './fitResumeToOnePage';
import { compactTheme, fitThemeDefaults, parseThemeJson, printableHeight, scaleTheme } from './fitTheme';
import { addPrintLayoutStyle, measureOverrideCss } from './layoutStyles';
import { buildPrintDocument } from '../document/buildPrintDocument';
import { templateIds } from '../../templates/ids';
import { sampleResume } from '../../testing/sampleResume';
import { printSinglePage, type PrintedPage } from './printSinglePage';
import { findSpacingScale } from './spacingSearch';
import { trimmedContents } from './trimmedContents';

// A stand-in printer: one page while the resume has at most `capacity` work entries, printed
// with line spacing at most `maxLineSpacing`.
const printer: { capacity: number; maxLineSpacing: number; longerThanFrame?: number } = { capacity: 0, maxLineSpacing: 0 };
const printed: Resume[] = [];
vi.mock('./printSinglePage', async (original) => ({
  ...(await original<typeof import('./printSinglePage')>()),
  printSinglePage: vi.fn(async (resume: Resume): Promise<PrintedPage | null> => {
    printed.push(resume);
    const work = resume.sections.find((section) => section.type === 'work_experience');
    const items = (work?.content.items as unknown[]) ?? [];
    const fits =
      printer.longerThanFrame === undefined
        ? items.length <= printer.capacity && (resume.themeConfig?.lineSpacing ?? 1.5) <= printer.maxLineSpacing
        : frame.height!('', resume.themeConfig) + printer.longerThanFrame <= printableHeight(resume.themeConfig, resume.template);
    if (!fits) return null;
    return { resume, document: { pageCount: 1, pageSize: vi.fn(), pageTextLayout: vi.fn(), close: vi.fn() }, receipt: { bytes: [37], bytesWritten: 1 } };
  }),
}));
// A stand-in hidden frame: none unless a test sets the height it measures for a document.
// It counts the frames opened and the contents shown in an open one.
const frame: { height: ((html: string, theme: ThemeConfig) => number) | null; crowded?: (html: string) => ReadonlySet<number> | null; opened: number; shown: number } = {
  height: null,
  opened: 0,
  shown: 0,
};
vi.mock('./pageMeasurer', () => ({
  createPageMeasurer: async (opened: string) => {
    if (!frame.height) return null;
    frame.opened += 1;
    let html = opened;
    return {
      measure: (theme: ThemeConfig) => frame.height!(html, theme),
      crowdedSections: () => frame.crowded?.(html) ?? null,
      showContent: async (markup: string) => {
        frame.shown += 1;
        html = markup;
        return true;
      },
      dispose: () => {},
    };
  },
}));

describe('fitting themes', () => {
  it('reads stored theme text leniently, field by field', () => {
    expect(parseThemeJson('')).toEqual(fitThemeDefaults);
    expect(parseThemeJson('[1]')).toEqual(fitThemeDefaults);
    const theme = parseThemeJson(JSON.stringify({ lineSpacing: 'x', margin: { top: 30, left: null }, avatarStyle: 'Circle', fontScale: 0.9 }));
    expect(theme).toEqual({ ...fitThemeDefaults, margin: { ...fitThemeDefaults.margin, top: 30 } });
    expect(parseThemeJson('{"fontScale":1.6,"avatarStyle":"circle"}')).toMatchObject({ fontScale: 1.6, avatarStyle: 'circle' });
  });

  it.each([
    ['shrinks to the floors', 'classic', 0.5, { margin: 12, lineSpacing: 1.15, sectionSpacing: 8 }],
    ['grows to the ceilings', 'classic', 2, { margin: 30, lineSpacing: 1.89, sectionSpacing: 24 }],
    ['keeps a margin-keeping template`s margins', 'modern', 2, { margin: 24, lineSpacing: 1.89, sectionSpacing: 24 }],
  ])('scaling spacing %s', (_name, template, factor, expected) => {
    const theme = scaleTheme(fitThemeDefaults, template, factor);
    expect(theme.margin).toEqual({ top: expected.margin, right: expected.margin, bottom: expected.margin, left: expected.margin });
    expect(theme).toMatchObject({ lineSpacing: expected.lineSpacing, sectionSpacing: expected.sectionSpacing, fontSize: 'medium' });
  });

  it('compacts spacing, keeping a margin-keeping template`s margins and the full page height', () => {
    expect(compactTheme(fitThemeDefaults, 'classic')).toMatchObject({ lineSpacing: 1.15, sectionSpacing: 4, margin: { top: 12, right: 12, bottom: 12, left: 12 } });
    expect(compactTheme(fitThemeDefaults, 'modern').margin).toEqual(fitThemeDefaults.margin);
    expect(printableHeight(fitThemeDefaults, 'classic')).toBe(1075);
    expect(printableHeight(fitThemeDefaults, 'modern')).toBe(1123);
  });

  // The frame measures one document under one theme after another; whatever the print of the
  // same content under a theme carries differently must be in that theme's overrides.
  it.each(templateIds)('measures %s under every style rule its print under the theme carries', async (template) => {
    const resume = sampleResume(template);
    const measured: ThemeConfig = { ...parseThemeJson(JSON.stringify(resume.themeConfig)), lineSpacing: 1.77, sectionSpacing: 11, fontScale: 1.1, margin: { top: 9, right: 13, bottom: 17, left: 19 } };
    const lines = async (theme: ThemeConfig) => new Set((await buildPrintDocument({ ...resume, themeConfig: theme }, true)).split('\n'));
    const opened = await lines(parseThemeJson(JSON.stringify(resume.themeConfig)));
    const changed = [...(await lines(measured))].filter((line) => !opened.has(line));
    expect(changed.length).toBeGreaterThan(0);
    const overrides = new Set(measureOverrideCss(measured, template).split('\n'));
    expect(changed.filter((line) => !overrides.has(line))).toEqual([]);
  });

  it('adds the print layout style before the head ends, or at the end', () => {
    expect(addPrintLayoutStyle('  ')).toBe('  ');
    expect(addPrintLayoutStyle('<html><head></head></html>')).toMatch(/^<html><head><style id="desktop-print-layout">[\s\S]*<\/style>\n<\/head><\/html>$/);
    expect(addPrintLayoutStyle('<p>x</p>')).toMatch(/^<p>x<\/p>\n<style id="desktop-print-layout">/);
  });
});

describe('spacing search', () => {
  // Height grows with line spacing; the page is 1075 − 18 = 1057 px available.
  const measureAt = (perLineSpacing: number) => (theme: ThemeConfig) => theme.lineSpacing * perLineSpacing;

  it.each([
    ['stops at the tightest spacing when even that overflows', 2000, 0.78],
    ['stops at the loosest spacing when even that leaves room', 300, 1.45],
  ])('%s', (_name, perLineSpacing, factor) => {
    expect(findSpacingScale(fitThemeDefaults, 'classic', measureAt(perLineSpacing)).factor).toBe(factor);
  });

  // 60 lines of 14 px text: 17 px lines leave 45 px, 18 px lines run 15 px over the 1105 px.
  it('takes the nearest spacing that fits when whole-pixel lines step over the tolerance', () => {
    const stepped = (theme: ThemeConfig) => 60 * Math.floor(14 * theme.lineSpacing) + 40;
    const result = findSpacingScale(fitThemeDefaults, 'modern', stepped);
    expect(result.overflow).toBe(-45);
  });

  // A line that wraps anew past one spacing: 20 px under the page below it, 20 px over above.
  it('takes a spacing that keeps the content on the page when none lands within 8 px of it', () => {
    const wrapsAt = scaleTheme(fitThemeDefaults, 'classic', 0.9).lineSpacing;
    const measure = (theme: ThemeConfig) => printableHeight(theme, 'classic') - 18 + (theme.lineSpacing > wrapsAt ? 20 : -20);
    expect(findSpacingScale(fitThemeDefaults, 'classic', measure).overflow).toBe(-20);
  });

  it('bisects to a spacing within 8 px of the page, measuring at most 11 times', () => {
    const measure = vi.fn(measureAt(600));
    const result = findSpacingScale(fitThemeDefaults, 'classic', measure);
    expect(Math.abs(result.overflow)).toBeLessThanOrEqual(8);
    expect(measure.mock.calls.length).toBeLessThanOrEqual(11);
  });
});

function resumeWithWork(count: number, themeConfig?: ThemeConfig): Resume {
  const section = (id: string, type: string, title: string, content: Record<string, unknown>) => ({
    id, resumeId: 'r1', type, title, sortOrder: 0, visible: true, content, createdAt: '', updatedAt: '',
  });
  return {
    id: 'r1', userId: 'u', title: 'Resume', template: 'classic', themeConfig: themeConfig as ThemeConfig, isDefault: false,
    language: 'en', targetJobTitle: null, targetCompany: null, createdAt: '', updatedAt: '',
    sections: [
      section('s0', 'personal_info', 'Profile', { fullName: 'Li Wei' }),
      section('s1', 'work_experience', 'Experience', { items: Array.from({ length: count }, (_, index) => ({ company: `C${index}`, highlights: [] })) }),
    ],
  };
}

describe('fitting loop', () => {
  beforeEach(() => {
    printed.length = 0;
  });

  it('prints a resume that fits as it is once, unchanged, with its own theme', async () => {
    Object.assign(printer, { capacity: 10, maxLineSpacing: 3 });
    const resume = resumeWithWork(3, { ...fitThemeDefaults, lineSpacing: 1.3 });
    const page = await printResumeOnOnePage(resume);
    expect(page.resume).toBe(resume);
    expect(printed).toHaveLength(1);
  });

  it('takes gentler spacing before the compact theme when that is enough, keeping the margins', async () => {
    Object.assign(printer, { capacity: 10, maxLineSpacing: 1.5 });
    const page = await printResumeOnOnePage(resumeWithWork(3, fitThemeDefaults));
    // As it is, measured (unchanged: no measuring frame here), then the first gentler step.
    expect(printed.map((resume) => resume.themeConfig?.lineSpacing)).toEqual([1.6, 1.5]);
    expect(page.resume.themeConfig.margin).toEqual({ top: 23, right: 24, bottom: 23, left: 24 });
  });

  it('tries the compact theme next, then trims by tier from the fitting defaults', async () => {
    Object.assign(printer, { capacity: 5, maxLineSpacing: 1.2 });
    const page = await printResumeOnOnePage(resumeWithWork(8));
    expect(printed.map((resume) => (resume.sections[1].content.items as unknown[]).length)).toEqual([8, 8, 8, 8, 8, 7, 5]);
    // As it is (no theme), measured (the fitting defaults), two gentler steps, compact; tier 1
    // keeps all eight, which is the compact variant already printed; then tiers 2 and 3.
    expect(printed.map((resume) => resume.themeConfig?.lineSpacing)).toEqual([undefined, 1.6, 1.5, 1.41, 1.15, 1.15, 1.15]);
    expect(page.resume.themeConfig).toEqual(compactTheme(fitThemeDefaults, 'classic'));
  });

  it('ends with the overflow message naming locked sections, one print per distinct tier', async () => {
    Object.assign(printer, { capacity: 0, maxLineSpacing: 3 });
    await expect(fitResumeToOnePage({ ...resumeWithWork(2), language: 'zh-CN' }, { lockedIndices: [0, 1] })).rejects.toThrow(
      '当前内容在可读排版下仍超出一页。请精简最长的区块，或取消锁定：Profile、Experience。',
    );
    // Measured, the two gentler steps and compact only: with every section locked, no tier
    // trims anything.
    expect(printed).toHaveLength(4);
    printed.length = 0;
    await expect(fitResumeToOnePage(resumeWithWork(12))).rejects.toThrow('This resume still exceeds one readable page. Shorten the longest sections.');
    // Measured, the two gentler steps, compact, and the tiers keeping 9, 7, 5, 4, 3, 2 and 1
    // entries.
    expect(printed).toHaveLength(11);
  });

  // The print preview ends the fitting of content it no longer shows.
  it('prints nothing more once its signal is aborted, and rejects', async () => {
    Object.assign(printer, { capacity: 5, maxLineSpacing: 1.2 });
    const stop = new AbortController();
    vi.mocked(printSinglePage).mockImplementationOnce(async () => {
      printed.push(resumeWithWork(8));
      stop.abort();
      return null;
    });
    await expect(printResumeOnOnePage(resumeWithWork(8), {}, stop.signal)).rejects.toThrow();
    expect(printed).toHaveLength(1);
  });
});

describe('fitting loop with a measuring frame', () => {
  beforeEach(() => {
    printed.length = 0;
    Object.assign(printer, { capacity: 5, maxLineSpacing: 1.2 });
  });
  afterEach(() => {
    frame.height = null;
  });
  const workEntries = (html: string) => new Set(html.match(/\bC\d+\b/g)).size;
  const entryCounts = () => printed.map((resume) => (resume.sections[1].content.items as unknown[]).length);

  const overPage = (by: number) => (_html: string, theme: ThemeConfig) => printableHeight(theme, 'classic') - 18 + by;
  it.each([
    // Seven and eight entries measure far over the page, so neither the compact theme nor the tier
    // that keeps seven is printed; the variants of five entries are, the tier's after the sixth
    // entry it cut, which the frame measures within the page, was put back and printed too long.
    ['passes over variants measured clearly over the page', (html: string, theme: ThemeConfig) => workEntries(html) * 250 * (theme.lineSpacing / 1.6), [8, 5, 6, 5]],
    // Within the clear margin the measurement is no verdict: the print decides, as without a frame.
    // No step towards the compact theme measures within the page, so none is printed.
    ['prints variants measured only a little over the page', overPage(30), [8, 8, 8, 8, 8, 7, 5]],
  ])('%s', async (_name, height, counts) => {
    frame.height = height;
    const page = await printResumeOnOnePage(resumeWithWork(8));
    expect(entryCounts()).toEqual(counts);
    expect((page.resume.sections[1].content.items as unknown[]).length).toBe(5);
  });

  // Each variant a trimming measures takes the place of the one before in the frame; a frame
  // a variant would parse the style sheets and load the fonts again each time.
  it.each([
    ['the live fit', (resume: Resume) => fitByMeasurement(toFitInput(resume))],
    [
      'the print`s trimming',
      async (resume: Resume) => {
        const input = toFitInput(resume);
        for await (const _trimmed of trimmedContents(input, {}, compactTheme(input.theme, input.template)));
      },
    ],
  ])('%s measures every content variant in one frame', async (_name, fit) => {
    frame.height = (html, theme) => workEntries(html) * 250 * (theme.lineSpacing / 1.6);
    Object.assign(frame, { opened: 0, shown: 0 });
    await fit(resumeWithWork(8));
    expect(frame.opened).toBe(1);
    expect(frame.shown).toBeGreaterThan(1);
  });

  // A print that comes out a little longer than the frame measured, as another engine's layout
  // may: the measured spacing and the gentler steps print two pages, and the page that fits
  // needs only part of the way to the compact theme.
  it('takes the least compaction that prints one page, keeping the side margins and most of the section gaps', async () => {
    Object.assign(printer, { longerThanFrame: 75 });
    frame.height = (_html, theme) => 760 + theme.lineSpacing * 100 + theme.sectionSpacing * 12;
    try {
      const page = await printResumeOnOnePage(resumeWithWork(3, { ...fitThemeDefaults, lineSpacing: 1.4 }));
      // As it is, measured (22 px side margins), the two gentler steps, then a step about halfway
      // to the compact theme's 1.15 line spacing and 4 px gaps.
      expect(printed).toHaveLength(5);
      expect(page.resume.themeConfig).toMatchObject({ lineSpacing: 1.21, sectionSpacing: 9, margin: { top: 17, right: 22, bottom: 17, left: 22 } });
    } finally {
      delete printer.longerThanFrame;
    }
  });

  it('fails with the overflow message without a print when every variant measures over the page', async () => {
    frame.height = overPage(500);
    await expect(fitResumeToOnePage(resumeWithWork(12))).rejects.toThrow('This resume still exceeds one readable page.');
    expect(printed).toHaveLength(0);
  });
});

describe('fitting documents before they are stored', () => {
  beforeEach(() => {
    printed.length = 0;
    Object.assign(printer, { capacity: 5, maxLineSpacing: 1.2 });
  });

  it('gives a created document the fitted theme text and trimmed contents', async () => {
    const resume = resumeWithWork(8);
    const sections = resume.sections.map((section) => ({ sectionType: section.type, title: section.title, content: section.content }));
    const fitted = await fitDocumentToOnePage({ title: 'New', template: '', language: '', themeJson: '', sections, targetJobTitle: null });
    expect(printed[0]).toMatchObject({ template: 'classic', language: 'en' });
    expect(JSON.parse(fitted.themeJson)).toEqual(compactTheme(fitThemeDefaults, 'classic'));
    expect((fitted.sections[1].content.items as unknown[]).length).toBe(5);
    expect(fitted.sections[0]).toEqual(sections[0]);
  });

  it('never trims a tailored resume`s locked sections, and names them when it cannot fit', async () => {
    await expect(fitTailoredResume(resumeWithWork(8), { job: { title: 'Go engineer' }, lockedSectionIds: ['s1'] })).rejects.toThrow(
      'This resume still exceeds one readable page. Shorten the longest sections or unlock Experience.',
    );
    expect(printed.every((resume) => (resume.sections[1].content.items as unknown[]).length === 8)).toBe(true);
  });
});

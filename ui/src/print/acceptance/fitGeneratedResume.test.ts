import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Resume, ThemeConfig } from '../../records/document';
import type { PrintedPage } from '../fitting/printSinglePage';
import { fitGeneratedResume } from './fitGeneratedResume';
import type { GeneratedDocumentInput } from './generatedDocument';

// A stand-in printer: every highlight of a work entry prints as one line of the main column,
// every skill as one line of the side column, each line 30 px × line spacing × font scale high
// below the top margin; a page where either column's last line passes the bottom margin is
// two pages.
const printed: Resume[] = [];
const overflowingPrints: Resume[] = [];
const lineHeight = (theme: ThemeConfig) => 30 * theme.lineSpacing * (theme.fontScale ?? 1);
vi.mock('../fitting/printSinglePage', async (original) => ({
  ...(await original<typeof import('../fitting/printSinglePage')>()),
  printSinglePage: vi.fn(async (resume: Resume): Promise<PrintedPage | null> => {
    printed.push(resume);
    const theme = resume.themeConfig;
    const texts = (type: string, list: string, key: string) =>
      resume.sections.filter((section) => section.type === type).flatMap((section) => ((section.content[list] as Record<string, string[]>[] | undefined) ?? []).flatMap((entry) => entry[key] ?? []));
    const column = (lines: string[]) => lines.map((text, index) => ({ text, bottom: theme.margin.top + (index + 1) * lineHeight(theme) }));
    const lines = [...column(texts('work_experience', 'items', 'highlights')), ...column(texts('skills', 'categories', 'skills'))];
    if (lines.some((line) => line.bottom > 1123 - theme.margin.bottom)) {
      overflowingPrints.push(resume);
      return null;
    }
    const document = {
      pageCount: 1,
      pageSize: async () => ({ width: 794, height: 1123 }),
      pageTextLayout: async () => ({ lines, textInContentOrder: lines.map((line) => line.text).join('\n') }),
      close: () => undefined,
    };
    return { resume, document, receipt: { bytes: [], bytesWritten: 0 } };
  }),
}));
// A stand-in measuring frame: none unless a test sets the height it measures. Without one the
// measured theme is the start theme. `crowded` gives the positions of the sections in the
// columns that end below the limit, as the frame finds them in a page with columns.
const frame: {
  height: ((html: string, theme: ThemeConfig) => number) | null;
  crowded?: (html: string, theme: ThemeConfig, limit: number) => ReadonlySet<number> | null;
} = { height: null };
vi.mock('../fitting/pageMeasurer', () => ({
  createPageMeasurer: async (opened: string) => {
    if (!frame.height) return null;
    let measured: ThemeConfig | null = null;
    let html = opened;
    return {
      showContent: async (markup: string) => {
        html = markup;
        return true;
      },
      measure: (theme: ThemeConfig) => {
        measured = theme;
        return frame.height!(html, theme);
      },
      crowdedSections: (limit: number) => (measured && frame.crowded ? frame.crowded(html, measured, limit) : null),
      dispose: () => {},
    };
  },
}));

function generated(lineCount: number): GeneratedDocumentInput {
  const highlights = Array.from({ length: lineCount }, (_, index) => `Delivered payment service milestone number ${index + 1} on time`);
  return {
    title: 'Backend resume',
    template: 'classic',
    language: 'en',
    themeJson: '',
    sections: [{ sectionType: 'work_experience', title: 'Experience', sortOrder: 0, visible: true, content: { items: [{ company: 'Acme', highlights }] } }],
  };
}

describe('fitGeneratedResume', () => {
  beforeEach(() => {
    printed.length = 0;
    overflowingPrints.length = 0;
    frame.height = null;
    delete frame.crowded;
  });

  it('rejects a page too short to fill, after trying larger type, printing each candidate once', async () => {
    await expect(fitGeneratedResume(generated(5))).rejects.toThrow(
      'There is not enough verified content to fill one readable A4 page. Add relevant experience, projects, or achievements and regenerate.',
    );
    expect(printed.map((resume) => resume.themeConfig.fontScale)).toEqual([undefined, 1.07, 16 / 14]);
  });

  it('accepts a full page: the measured spacing overflows, the compact one is short, the midpoint fits', async () => {
    const document = generated(25);
    const result = await fitGeneratedResume(document);
    const theme = JSON.parse(result.themeJson);
    expect(theme.lineSpacing).toBeCloseTo((1.15 + 1.6) / 2);
    expect(theme.margin).toEqual({ top: 18, right: 18, bottom: 18, left: 18 });
    expect(result.sections).toEqual(document.sections);
    expect(printed.map((resume) => resume.themeConfig.lineSpacing)).toEqual([1.6, 1.15, 1.375]);
  });

  it('prints no candidate that the frame measures clearly over the page', async () => {
    // The frame lays each highlight out as the printer prints it.
    frame.height = (html, theme) => (html.match(/milestone number \d+/g) ?? []).length * 30 * theme.lineSpacing * (theme.fontScale ?? 1);
    // Thirty lines overflow even the tightest measured spacing by more than the clear margin, so
    // only the compact theme, which fits, is printed.
    const result = await fitGeneratedResume(generated(30));
    expect(overflowingPrints).toEqual([]);
    expect(printed.map((resume) => resume.themeConfig.lineSpacing)).toEqual([1.15]);
    expect(JSON.parse(result.themeJson)).toEqual(printed[0].themeConfig);
  });

  it.each([
    // The larger type still leaves most of the page empty in the frame: the content printed short
    // once, so the retries are judged short without a print.
    { frameRoomAtLargerType: null, prints: [undefined] },
    // The frame puts the larger type near the fill line: those candidates are printed.
    { frameRoomAtLargerType: 100, prints: [undefined, 1.07, 16 / 14] },
  ])('prints larger type for a short page only where the frame does not measure it clearly short ($frameRoomAtLargerType)', async ({ frameRoomAtLargerType, prints }) => {
    frame.height = (html, theme) => {
      const lines = (html.match(/milestone number \d+/g) ?? []).length * 30 * theme.lineSpacing * (theme.fontScale ?? 1);
      return (theme.fontScale ?? 1) > 1 && frameRoomAtLargerType !== null ? 1123 - theme.margin.top - theme.margin.bottom - frameRoomAtLargerType : lines;
    };
    await expect(fitGeneratedResume(generated(5))).rejects.toThrow('There is not enough verified content to fill one readable A4 page.');
    expect(printed.map((resume) => resume.themeConfig.fontScale)).toEqual(prints);
  });

  it('trims only the side column that overflows and fills it back, leaving the main column whole', async () => {
    // Main: one job of 24 highlights, which fits at the compact spacing. Side: twelve skill
    // groups of three, 36 lines, which fit at none. A budget tier keeps six groups, and the
    // fill-back puts groups back while the side column still fits the page.
    const lines = (html: string) => ({ main: (html.match(/milestone number \d+/g) ?? []).length, side: (html.match(/practice area \d+/g) ?? []).length });
    frame.height = (html, theme) => Math.max(lines(html).main, lines(html).side) * lineHeight(theme);
    frame.crowded = (html, theme, limit) => {
      const { main, side } = lines(html);
      const over = [main, side].map((count) => count * lineHeight(theme) > limit);
      if (over[0] && over[1]) return new Set([0, 1]);
      if (over[0] || over[1]) return new Set([over[0] ? 0 : 1]);
      return new Set([main >= side ? 0 : 1]);
    };
    const skills = Array.from({ length: 12 }, (_, group) => ({
      id: `g${group}`,
      name: `Group ${group}`,
      skills: [0, 1, 2].map((skill) => `Distributed systems practice area ${group * 3 + skill + 1}`),
    }));
    const document = generated(24);
    document.template = 'two-column';
    document.sections.push({ sectionType: 'skills', title: 'Skills', sortOrder: 1, visible: true, content: { categories: skills } });

    const result = await fitGeneratedResume(document);
    const [work, side] = result.sections;
    expect(work).toEqual(document.sections[0]);
    // 30 of the compact page's 31 lines: every group that fits is back, the rest stay out.
    expect((side!.content.categories as unknown[]).length).toBe(10);
  });

  it('names a required fact missing from every print, and keeps a wrong paper size as its own error', async () => {
    await expect(fitGeneratedResume(generated(25), {}, [], ['Kubernetes'])).rejects.toThrow('Key facts are missing from the printed A4 page.');
    const { A4PaperError, printSinglePage } = await import('../fitting/printSinglePage');
    vi.mocked(printSinglePage).mockRejectedValueOnce(new A4PaperError('zh'));
    await expect(fitGeneratedResume(generated(25))).rejects.toThrow('打印纸张不是 A4，请重试。');
  });
});

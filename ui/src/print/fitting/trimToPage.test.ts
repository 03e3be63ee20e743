import { describe, expect, it } from 'vitest';
import type { FitOptions, FitSection } from '../budget/applyPageBudget';
import { leftOutItems } from '../budget/leftOut';
import { restorations, withRestorations } from '../budget/fillBack';
import { trimToPage, type ContentVerdict, type TrimCriteria } from './trimToPage';

type Entry = Record<string, unknown>;

const job = (id: string, company: string) => ({
  id, company, position: 'Engineer', description: `Built things at ${company}.`, highlights: [`${company} one`, `${company} two`, `${company} three`],
});
const resume = (categories = ['Languages', 'Cloud', 'Data']): FitSection[] => [
  { sectionType: 'summary', title: 'Summary', content: { text: 'Engineer. '.repeat(30).trim() } },
  { sectionType: 'work_experience', title: 'Experience', content: { items: [job('w1', 'Acme'), job('w2', 'Globex'), job('w3', 'Initech')] } },
  { sectionType: 'education', title: 'Education', content: { items: [{ id: 'e1', degree: 'M.S.' }, { id: 'e2', degree: 'B.S.' }] } },
  {
    sectionType: 'skills',
    title: 'Skills',
    content: { categories: categories.map((name) => ({ id: name, name, skills: [...'abcdefghijkl'].map((skill) => `${name}-${skill}`) })) },
  },
  { sectionType: 'projects', title: 'Projects', content: { items: [{ id: 'p1', name: 'Alpha', highlights: ['x'] }, { id: 'p2', name: 'Beta', highlights: ['y'] }] } },
];

// The height of a section's content in a simple model: a line per text and per list member.
function lines(value: unknown): number {
  if (typeof value === 'string') return value === '' ? 0 : Math.ceil(value.length / 80);
  if (Array.isArray(value)) return value.reduce((sum: number, element) => sum + lines(element), 0);
  if (typeof value === 'object' && value !== null) return Object.entries(value).reduce((sum, [key, element]) => sum + (key === 'id' ? 0 : lines(element)), 0);
  return 0;
}

// A page of two columns: the listed positions in the side column, the rest in the main one.
function pageGauge(limit: number, side: ReadonlySet<number> | null) {
  const measured: FitSection[][] = [];
  const gauge = async (sections: FitSection[]): Promise<ContentVerdict> => {
    measured.push(sections);
    const height = (inSide: boolean) => sections.reduce((sum, section, position) => sum + (side === null || side.has(position) === inSide ? lines(section.content) : 0), 0);
    if (side === null) return { room: limit - height(false), crowded: null };
    const [main, aside] = [height(false), height(true)];
    const over = [...(main > limit ? [false] : []), ...(aside > limit ? [true] : [])];
    const crowded = (over.length > 0 ? over : [aside > main]).flatMap((inSide) => sections.flatMap((_s, position) => (side.has(position) === inSide ? [position] : [])));
    return { room: limit - Math.max(main, aside), crowded: new Set(crowded) };
  };
  return { gauge, measured };
}

const criteria: TrimCriteria = { fits: (room) => room >= 0, refills: (room) => room >= 0 };

async function firstVariant(sections: FitSection[], limit: number, side: ReadonlySet<number> | null, options: FitOptions = {}) {
  const { gauge, measured } = pageGauge(limit, side);
  const untrimmed = (await gauge(sections))!;
  for await (const variant of trimToPage(sections, options, untrimmed, gauge, criteria)) return { variant, measured };
  return { variant: null, measured };
}

const items = (section: FitSection | undefined) => ((section?.content.items ?? section?.content.categories) as Entry[]).map((entry) => entry.id);

describe('trimming to the page', () => {
  it('trims only the column that overflows: the main column with room keeps every entry', async () => {
    // Skills in the side column take 78 lines of the 30 there are, which only the fourth tier
    // brings down; the main column takes 28, and that tier would cut its highlights.
    const sections = resume(['Languages', 'Cloud', 'Data', 'Tools', 'Design', 'Process']);
    const { variant } = await firstVariant(sections, 30, new Set([3]));
    expect(variant).not.toBeNull();
    expect(variant!.sections.filter((_s, position) => position !== 3)).toEqual(sections.filter((_s, position) => position !== 3));
    expect(lines(variant!.sections[3]!.content)).toBeLessThanOrEqual(30);
  });

  it('fills a trimmed page back as far as it fits, and nothing gone is left that would fit', async () => {
    const sections = resume();
    const limit = lines(sections.map((section) => section.content)) - 8;
    const { variant } = await firstVariant(sections, limit, null);
    const kept = variant!.sections;
    expect(lines(kept.map((section) => section.content))).toBeLessThanOrEqual(limit);
    // Eight lines over: far less is gone than any one tier takes, and whatever is still out
    // would not fit if it came back.
    const gone = leftOutItems(sections, kept, { shortened: 'shortened' });
    expect(gone.length).toBeGreaterThan(0);
    expect(gone.length).toBeLessThanOrEqual(8);
    for (const restoration of restorations(sections, kept, [])) {
      expect(lines(withRestorations(sections, kept, [restoration]).map((section) => section.content))).toBeGreaterThan(limit);
    }
  });

  it('puts the entries most relevant to the job back first', async () => {
    // Three jobs of six lines in 16: the fourth tier's two highlights each make 15, and one
    // job's third highlight fits back in; in stored order it would be Acme's.
    const sections = [resume()[1]!];
    const { variant } = await firstVariant(sections, 16, null, { keywords: ['Initech'] });
    const kept = variant!.sections[0]!.content.items as Entry[];
    expect(kept.map((entry) => [entry.id, (entry.highlights as string[]).length])).toEqual([['w3', 3], ['w1', 2], ['w2', 2]]);
  });

  // Twenty-one entries the first tier shortens by two or three lines each (48 in all): put back
  // one at a time, each costs a measurement; in runs, a run that fits costs about one, and
  // each entry skipped one.
  it.each([
    ['all but the last fit back', 2, 9],
    ['twelve fit back', 24, 16],
    ['three fit back', 41, 21],
    ['none fits back', 47, 21],
  ])('fills back as one entry at a time would, measuring runs of entries: %s', async (_name, short, measurements) => {
    const listed = (count: number, make: (index: number) => Entry) => Array.from({ length: count }, (_, index) => make(index));
    const highlighted = (prefix: string) => (index: number) => ({ id: `${prefix}${index}`, name: `${prefix}${index}`, highlights: listed(6, (line) => ({ line })).map(({ line }) => `${prefix}${index} line ${line}`) });
    const sections: FitSection[] = [
      { sectionType: 'work_experience', title: 'Experience', content: { items: listed(9, highlighted('w')) } },
      { sectionType: 'skills', title: 'Skills', content: { categories: listed(6, (index) => ({ id: `s${index}`, name: `s${index}`, skills: [...'abcdefghijkl'] })) } },
      { sectionType: 'projects', title: 'Projects', content: { items: listed(6, highlighted('p')) } },
    ];
    const limit = lines(sections.map((section) => section.content)) - short;
    const { variant, measured } = await firstVariant(sections, limit, null);
    // The first tier made the page fit: its step is the second variant measured.
    const step = measured[1]!;
    const candidates = restorations(sections, step, []);
    expect(candidates).toHaveLength(21);
    const chosen: typeof candidates = [];
    let oneAtATime = step;
    for (const restoration of candidates) {
      const tried = withRestorations(sections, step, [...chosen, restoration]);
      if (lines(tried.map((section) => section.content)) > limit) continue;
      chosen.push(restoration);
      oneAtATime = tried;
    }
    expect(variant!.sections).toEqual(oneAtATime);
    expect(measured.length - 2).toBeLessThanOrEqual(measurements);
  });

  // A gauge that answers a refill check with a bound (as the live fit's does, from the tightest
  // spacing) is asked once more for the variant kept: its verdict is the one the fit shows.
  it('settles a variant kept on a bound with one more measurement', async () => {
    const sections = resume();
    const { gauge: model } = pageGauge(lines(sections.map((section) => section.content)) - 8, null);
    const calls: { sections: FitSection[]; refill: boolean }[] = [];
    const gauge = async (variant: FitSection[], refill = false) => {
      calls.push({ sections: variant, refill });
      const verdict = (await model(variant))!;
      return refill ? { ...verdict, bound: true } : verdict;
    };
    const untrimmed = (await gauge(sections))!;
    for await (const variant of trimToPage(sections, {}, untrimmed, gauge, criteria)) {
      expect(variant.verdict.bound).toBeUndefined();
      const last = calls.at(-1)!;
      expect(last).toEqual({ sections: variant.sections, refill: false });
      expect(calls.filter((call) => call.refill).length).toBeGreaterThan(0);
      expect(calls.slice(2).filter((call) => !call.refill)).toHaveLength(1);
      return;
    }
    expect.unreachable('a variant fits');
  });

  it('yields the filled-back variant before the step as its tier left it, then trims on', async () => {
    const sections = resume();
    const { gauge } = pageGauge(lines(sections.map((section) => section.content)) - 8, null);
    const untrimmed = (await gauge(sections))!;
    const sizes: number[] = [];
    for await (const variant of trimToPage(sections, {}, untrimmed, gauge, criteria)) {
      sizes.push(lines(variant.sections.map((section) => section.content)));
      if (sizes.length === 3) break;
    }
    expect(sizes[0]).toBeGreaterThan(sizes[1]!);
    expect(sizes[1]).toBeGreaterThanOrEqual(sizes[2]!);
  });

  it('ends when the overflowing column has nothing left to trim', async () => {
    const { variant, measured } = await firstVariant(resume(), 34, new Set([3]), { lockedIndices: [3] });
    expect(variant).toBeNull();
    expect(measured.every((sections) => items(sections[1]).length === 3)).toBe(true);
  });
});

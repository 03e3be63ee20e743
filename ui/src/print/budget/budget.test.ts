import { describe, expect, it } from 'vitest';
import { applyPageBudget, selectWithinBudget, type FitSection } from './applyPageBudget';
import { pageBudgetTiers } from './pageBudgetTiers';
import { containsRequiredText, jobKeywords, keywordRelevance, sameJson, sortByRelevance } from './relevance';
import { keepRequiredSentences, shortenSummary, splitSentences } from './sentences';

const numbered = (prefix: string, count: number) => Array.from({ length: count }, (_, index) => `${prefix} ${index + 1}`);

function workItem(index: number, extra: Record<string, unknown> = {}) {
  return {
    id: `w${index}`,
    company: `Company ${index}`,
    position: 'Engineer',
    description: `Built systems at company ${index}. Led a team.`,
    highlights: numbered(`Result ${index}.`, 6),
    ...extra,
  };
}

// Sentences of exactly 60 characters: ten of them make a summary of about 600.
const summarySentences = Array.from({ length: 10 }, (_, index) => `Sentence ${String(index).padStart(2, '0')} ${'x'.repeat(47)}.`);

function longResume(): FitSection[] {
  return [
    { sectionType: 'personal_info', title: 'Me', content: { fullName: 'Li Wei' } },
    { sectionType: 'summary', title: 'Summary', content: { text: summarySentences.join(' ') } },
    { sectionType: 'work_experience', title: 'Work', content: { items: Array.from({ length: 12 }, (_, index) => workItem(index)) } },
    {
      sectionType: 'projects',
      title: 'Projects',
      content: { items: Array.from({ length: 8 }, (_, index) => ({ id: `p${index}`, name: `P${index}`, description: 'd', highlights: numbered('h', 5) })) },
    },
    {
      sectionType: 'skills',
      title: 'Skills',
      content: { categories: Array.from({ length: 8 }, (_, index) => ({ id: `s${index}`, name: `C${index}`, skills: numbered(`skill${index}`, 12) })) },
    },
    {
      sectionType: 'education',
      title: 'Education',
      content: { items: Array.from({ length: 4 }, (_, index) => ({ id: `e${index}`, institution: `U${index}`, highlights: numbered('award', 5) })) },
    },
    { sectionType: 'certifications', title: 'Certs', content: { items: numbered('cert', 4).map((name) => ({ name })) } },
  ];
}

type Items = Record<string, unknown>[];
const items = (section: FitSection) => section.content.items as Items;

describe('budget tiers over a long resume', () => {
  // tier: work entries, their highlights, projects, their highlights, skill categories, skills
  // per category, education entries, their highlights, certifications, descriptions kept.
  it.each([
    [1, 9, 4, 6, 3, 6, 10, 4, 5, 4, true],
    [2, 7, 3, 5, 3, 5, 8, 4, 4, 4, true],
    [3, 5, 3, 4, 2, 4, 7, 4, 4, 4, true],
    [4, 4, 2, 3, 2, 3, 6, 4, 3, 4, true],
    [5, 3, 2, 2, 2, 3, 5, 4, 3, 4, true],
    [6, 2, 2, 1, 2, 2, 4, 2, 3, 2, false],
    [7, 1, 1, 1, 1, 1, 4, 1, 2, 1, false],
  ])('tier %i keeps %i work entries with %i highlights each', (tier, work, workHl, projects, projectHl, categories, skills, education, educationHl, certs, descriptions) => {
    const trimmed = applyPageBudget(longResume(), pageBudgetTiers[tier - 1]);
    const [personal, summary, workSection, projectSection, skillSection, educationSection, certSection] = trimmed;
    expect(personal).toEqual(longResume()[0]);
    expect(items(workSection).map((entry) => entry.id)).toEqual(numbered('w', work).map((_, index) => `w${index}`));
    expect(items(workSection).every((entry) => (entry.highlights as string[]).length === workHl)).toBe(true);
    expect(items(workSection).every((entry) => (entry.description !== '') === descriptions)).toBe(true);
    expect(items(projectSection)).toHaveLength(projects);
    expect(items(projectSection).every((entry) => (entry.highlights as string[]).length === projectHl)).toBe(true);
    const kept = skillSection.content.categories as Items;
    expect(kept).toHaveLength(categories);
    expect(kept.every((category) => (category.skills as string[]).length === skills)).toBe(true);
    expect(items(educationSection)).toHaveLength(education);
    expect(items(educationSection).every((entry) => (entry.highlights as string[]).length === educationHl)).toBe(true);
    expect(items(certSection)).toHaveLength(certs);
    const budget = pageBudgetTiers[tier - 1].summaryLength;
    if (budget === undefined) expect(summary).toEqual(longResume()[1]);
    else expect((summary.content.text as string).length).toBeLessThanOrEqual(budget);
  });

  it('keeps the entries most relevant to the keywords first, and the stored order without keywords', () => {
    const sections = longResume();
    items(sections[2])[10].technologies = ['Go', 'Kubernetes'];
    items(sections[2])[11].position = 'Go developer';
    const withKeywords = applyPageBudget(sections, pageBudgetTiers[0], { keywords: ['go', 'kubernetes'] });
    expect(items(withKeywords[2]).map((entry) => entry.id)).toEqual(['w10', 'w11', 'w0', 'w1', 'w2', 'w3', 'w4', 'w5', 'w6']);
    expect(items(applyPageBudget(sections, pageBudgetTiers[0])[2]).map((entry) => entry.id).slice(0, 2)).toEqual(['w0', 'w1']);
  });

  it('keeps every entry holding a required fact at every tier, even beyond the limit', () => {
    const sections = longResume();
    items(sections[2])[7].description = 'Cut   costs by 40%.';
    items(sections[2])[9].company = 'Acme Robotics';
    for (const tier of pageBudgetTiers) {
      const work = items(applyPageBudget(sections, tier, { requiredText: ['Cut costs by 40%', ' Acme  Robotics ', '  '] })[2]);
      expect(work.map((entry) => entry.id)).toEqual(expect.arrayContaining(['w7', 'w9']));
      expect(work).toHaveLength(Math.max(2, tier.workItems));
    }
  });

  it('in a compact tier drops descriptions of entries with highlights unless they hold a required fact', () => {
    const work = (entries: Items): FitSection => ({ sectionType: 'work_experience', title: 'Work', content: { items: entries } });
    const sections = [
      work([workItem(0, { description: 'Ran the lab. Shipped the Falcon release on time. Hired two people.' }), workItem(1)]),
      work([workItem(2, { highlights: [] })]),
    ];
    const trimmed = applyPageBudget(sections, pageBudgetTiers[5], { requiredText: ['Falcon release'] });
    expect(trimmed.flatMap((section) => items(section).map((entry) => entry.description))).toEqual([
      'Shipped the Falcon release on time.',
      '',
      'Built systems at company 2. Led a team.',
    ]);
  });

  it('returns locked and invisible sections unchanged from every tier', () => {
    const sections = longResume();
    sections[3] = { ...sections[3], visible: false };
    for (const tier of pageBudgetTiers) {
      const trimmed = applyPageBudget(sections, tier, { lockedIndices: [2], keywords: ['go'] });
      expect(trimmed[2]).toBe(sections[2]);
      expect(trimmed[3]).toBe(sections[3]);
    }
  });

  it('leaves sections already within the tier equal to the input', () => {
    const sections: FitSection[] = [
      { sectionType: 'summary', title: 'S', content: { text: 'Short.' } },
      { sectionType: 'work_experience', title: 'W', content: { items: [workItem(0, { highlights: ['a', 'b'] })] } },
      { sectionType: 'skills', title: 'K', content: { categories: [{ name: 'Lang', skills: ['Go', 'Rust'] }] } },
      { sectionType: 'custom', title: 'C', content: { items: [{ title: 'x' }] } },
    ];
    expect(sameJson(applyPageBudget(sections, pageBudgetTiers[0], {}), sections)).toBe(true);
  });

  it('counts a repeated skill once before the limit', () => {
    const sections: FitSection[] = [
      { sectionType: 'skills', title: 'K', content: { categories: [{ name: 'L', skills: ['Go', 'Go', 'Rust', 'C', 'Java', 'Python'] }, 'stray'] } },
    ];
    const [category] = applyPageBudget(sections, pageBudgetTiers[6])[0].content.categories as Items;
    expect(category.skills).toEqual(['Go', 'Rust', 'C', 'Java']);
  });
});

describe('choosing and shortening', () => {
  it('keeps required entries first in budget, the rest by relevance', () => {
    expect(selectWithinBudget(['a', 'b', 'must c', 'd'], 2, [], ['must'])).toEqual(['a', 'must c']);
    expect(selectWithinBudget(['must a', 'must b', 'c'], 1, [], ['must'])).toEqual(['must a', 'must b']);
  });

  it('shortens a 600-character summary at tier 6 to whole sentences within 440, in text order', () => {
    const text = summarySentences.join(' ');
    expect(text).toHaveLength(609);
    expect(splitSentences(shortenSummary(text, 440, [], []))).toEqual(summarySentences.slice(0, 7));
    const shortened = shortenSummary(text, 440, ['08'], []);
    expect(shortened.length).toBeLessThanOrEqual(440);
    expect(splitSentences(shortened)).toEqual([0, 1, 2, 3, 4, 5, 8].map((index) => summarySentences[index]));
    const oneLongSentence = `${'word '.repeat(120).trim()}.`;
    expect(shortenSummary(oneLongSentence, 440, [], [])).toBe(oneLongSentence);
  });

  it('prefers relevant sentences and always keeps the required ones', () => {
    const text = 'Alpha one two three. Beta uses Kubernetes daily. Gamma holds the award. Delta closes it.';
    expect(shortenSummary(text, 50, ['kubernetes'], ['the award'])).toBe('Beta uses Kubernetes daily. Gamma holds the award.');
  });

  it.each([
    ['First. Second!  Third?', ['First.', 'Second!', 'Third?']],
    ['第一句。第二句！第三句', ['第一句。', '第二句！', '第三句']],
    ['line one\n\nline two', ['line one', 'line two']],
    ['v1.2 shipped', ['v1.2 shipped']],
  ])('splits %j into sentences', (text, expected) => {
    expect(splitSentences(text)).toEqual(expected);
  });

  it('keeps the whole text when a required fact runs across a sentence break', () => {
    expect(keepRequiredSentences('Grew sales. By 3x. Other.', ['sales. By 3x'])).toBe('Grew sales. By 3x. Other.');
    expect(keepRequiredSentences('Grew sales. By 3x. Other.', ['By 3x'])).toBe('By 3x.');
  });
});

describe('relevance', () => {
  it.each([
    ['go', 'I write go daily', 1],
    ['go', 'I use google', 0],
    ['node', 'node.js services', 0],
    ['node.js', 'Node.js services', 1],
    ['c++', 'C++ and Rust', 1],
    ['数据分析', '负责数据分析平台', 1],
    ['  ', 'anything', 0],
    ['ＲＥＡＣＴ', 'react native', 1],
  ])('keyword %j in %j scores %i', (keyword, value, score) => {
    expect(keywordRelevance(value, [keyword])).toBe(score);
  });

  it('scores records by their JSON and sorts stably', () => {
    const entries = [{ id: 1, t: 'rust' }, { id: 2, t: 'go' }, { id: 3, t: 'go rust' }, { id: 4, t: 'go' }];
    expect(sortByRelevance(entries, ['go', 'rust']).map((entry) => entry.id)).toEqual([3, 1, 2, 4]);
  });

  it('finds required facts in texts, lists and records but not under id', () => {
    expect(containsRequiredText({ id: 'Acme', items: [{ note: 'at  Acme' }] }, ['at Acme'])).toBe(true);
    expect(containsRequiredText({ id: 'Acme' }, ['Acme'])).toBe(false);
    expect(containsRequiredText(42, ['42'])).toBe(false);
    expect(containsRequiredText('anything', [])).toBe(false);
  });

  it('takes job keywords from the lists and the title words, deduplicated, at most 60', () => {
    expect(jobKeywords(null)).toEqual([]);
    expect(
      jobKeywords({ title: '高级 Java/Go 工程师、架构师', keywords: ['Java', ' K8s ', 'C', 7], mustHave: ['Java'], responsibilities: ['设计系统'] }),
    ).toEqual(['Java', 'K8s', '设计系统', '高级', 'Go', '工程师', '架构师']);
    expect(jobKeywords({ keywords: numbered('k', 80) })).toHaveLength(60);
  });
});

// Assembles the tailored resume from the checked choices, in a base layout and a ladder of
// richer ones; the one-page fitter picks the richest that prints as one full page.
import { isChineseLanguage, type GeneratedSection } from './generatedResume';
import type { Proposal, TailoringChoices } from './tailoringAnswer';
import { sourceFacts, type Fact, type SourceEntry, type TailoringPlan, type TailoringSource } from './tailoringPlan';
import { normaliseText } from './tailoringTerms';

export interface LayoutSize {
  entries: number;
  facts: number;
  extra: number;
  proposals: number;
}

type Placed = { kind: 'source'; source: TailoringSource } | { kind: 'proposals' };

const EXPANSION_STEPS: readonly [number, number, number][] = [[8, 3, 0], [12, 5, 1], [20, 8, 2], [36, 12, 3]];
const MAX_KEYWORDS = 60;
const SENTENCE_END = /[。！？.!?；;]$/;

const bestScore = (facts: readonly Fact[]) => facts.reduce((best, fact) => Math.max(best, fact.score), 0);

function chosenSummary(plan: TailoringPlan): TailoringSource | undefined {
  return plan.sources.find((source) => !source.locked && source.section.sectionType === 'summary');
}

export function orderSections(plan: TailoringPlan, choices: TailoringChoices): Placed[] {
  const chosen = chosenSummary(plan);
  const rank = (placed: Placed): number => {
    if (placed.kind === 'proposals') return 4;
    const { source } = placed;
    if (source.section.sectionType === 'personal_info') return 0;
    if (source.section.sectionType === 'summary') return source === chosen ? 1 : 2;
    return plan.aiAuthored && source.locked ? 5 : 3;
  };
  const listed = (placed: Placed) => {
    const position = placed.kind === 'source' ? choices.sectionOrder.indexOf(placed.source.id) : -1;
    return position < 0 ? Number.POSITIVE_INFINITY : position;
  };
  const holdsLead = (placed: Placed) => (placed.kind === 'source' && choices.lead?.sourceId === placed.source.id ? 0 : 1);
  const score = (placed: Placed) => (placed.kind === 'source' ? bestScore(sourceFacts(placed.source)) : 0);
  const placed: Placed[] = plan.sources.map((source) => ({ kind: 'source', source }));
  if (plan.aiAuthored && choices.proposals.length > 0) placed.push({ kind: 'proposals' });
  return placed
    .map((entry, position) => ({ entry, position }))
    .sort(
      (first, second) =>
        rank(first.entry) - rank(second.entry) ||
        holdsLead(first.entry) - holdsLead(second.entry) ||
        listed(first.entry) - listed(second.entry) ||
        score(second.entry) - score(first.entry) ||
        first.position - second.position,
    )
    .map(({ entry }) => entry);
}

export function orderEntries(plan: TailoringPlan, choices: TailoringChoices): SourceEntry[] {
  const answerOrder = [...choices.entryChoices.keys()];
  const entries = plan.sources.filter((source) => !source.locked).flatMap((source) => source.entries);
  const key = (entry: SourceEntry) => {
    const position = answerOrder.indexOf(entry.id);
    return [
      entry.facts.some((fact) => fact.id === choices.lead?.id) ? 0 : 1,
      bestScore(entry.facts) > 0 ? 0 : 1,
      position < 0 ? Number.POSITIVE_INFINITY : position,
      -bestScore(entry.facts),
    ];
  };
  return entries
    .map((entry, position) => ({ entry, key: key(entry), position }))
    .sort((first, second) => {
      for (let index = 0; index < first.key.length; index += 1) {
        const difference = first.key[index]! - second.key[index]!;
        if (difference !== 0) return difference;
      }
      return first.position - second.position;
    })
    .map(({ entry }) => entry);
}

// A label fact stands for the entry's heading fields; its first part is what prints.
export function shownText(fact: Fact, choices: TailoringChoices): string {
  const rewritten = choices.rewrites.get(fact.id);
  if (rewritten !== undefined) return rewritten;
  return fact.field === 'label' ? (fact.text.split(' · ')[0] ?? fact.text) : fact.text;
}

function proposalsTitle(language: string): string {
  return isChineseLanguage(language) ? '入职后工作思路' : 'Proposed Approach to the Role';
}

export function proposalSection(language: string, proposals: readonly Proposal[]): Omit<GeneratedSection, 'sortOrder'> {
  return {
    sectionType: 'custom',
    title: proposalsTitle(language),
    visible: true,
    content: { placement: 'main', items: proposals.map(({ id, title, description }) => ({ id, title, description })) },
  };
}

export function assembleLayout(plan: TailoringPlan, choices: TailoringChoices, size: LayoutSize): GeneratedSection[] {
  const chinese = isChineseLanguage(plan.language);
  const placedSections = orderSections(plan, choices);
  const chosen = chosenSummary(plan);
  const entryOrder = orderEntries(plan, choices);
  const shownEntries = new Set(entryOrder.slice(0, size.entries).map((entry) => entry.id));
  const facts = new Map(plan.sources.flatMap(sourceFacts).map((fact) => [fact.id, fact]));
  const used = new Set<string>();

  // Shows a fact once across the resume; a rewrite also uses up the texts it cites.
  const show = (fact: Fact): string | null => {
    const text = shownText(fact, choices);
    const key = normaliseText(text);
    if (key === '' || used.has(key) || used.has(normaliseText(fact.text))) return null;
    used.add(key);
    used.add(normaliseText(fact.text));
    for (const id of choices.citations.get(fact.id) ?? []) {
      const cited = facts.get(id);
      if (cited) used.add(normaliseText(cited.text));
    }
    return text;
  };

  const summaryText = (): string => {
    if (choices.summaryFacts.length === 0 && choices.summarySkills.length > 0) {
      const skills = choices.summarySkills.map((fact) => show(fact)).filter((text): text is string => text !== null);
      return skills.length === 0 ? '' : chinese ? `相关技能：${skills.join('、')}` : `Relevant skills: ${skills.join(', ')}`;
    }
    const sentences: string[] = [];
    for (const fact of choices.summaryFacts) {
      const text = show(fact);
      if (text !== null) sentences.push(text);
    }
    let extras = 0;
    for (const fact of choices.summaryExtras) {
      if (extras >= size.extra) break;
      const text = show(fact);
      if (text === null) continue;
      sentences.push(text);
      extras += 1;
    }
    const stop = chinese ? '。' : '.';
    return sentences.map((sentence) => (SENTENCE_END.test(sentence) ? sentence : `${sentence}${stop}`)).join(chinese ? '' : ' ');
  };

  const factOrder = (entry: SourceEntry) => {
    const chosenIds = choices.entryChoices.get(entry.id) ?? [];
    const rank = (fact: Fact) => {
      if (fact.id === choices.lead?.id) return 0;
      if (choices.rewrites.has(fact.id)) return 1;
      return chosenIds.includes(fact.id) ? 2 : 3;
    };
    return entry.facts
      .filter((fact) => !choices.consumed.has(fact.id))
      .map((fact, position) => ({ fact, position }))
      .sort(
        (first, second) =>
          rank(first.fact) - rank(second.fact) ||
          (rank(first.fact) === 2 ? chosenIds.indexOf(first.fact.id) - chosenIds.indexOf(second.fact.id) : 0) ||
          second.fact.score - first.fact.score ||
          first.position - second.position,
      )
      .map(({ fact }) => fact);
  };

  const rebuildEntry = (entry: SourceEntry, skillsSection: boolean): Record<string, unknown> => {
    const ordered = factOrder(entry);
    const pick = (field: Fact['field']) => {
      const texts: string[] = [];
      for (const fact of ordered) {
        if (texts.length >= size.facts) break;
        if (fact.field !== field) continue;
        const text = show(fact);
        if (text !== null) texts.push(text);
      }
      return texts;
    };
    const rebuilt: Record<string, unknown> = { ...entry.value };
    // A field the entry never had stays absent unless facts fill it.
    const place = (key: string, value: string[], joined = false) => {
      if (value.length > 0 || key in entry.value) rebuilt[key] = joined ? value.join('\n') : value;
    };
    if (skillsSection) {
      place('skills', pick('skills'));
      return rebuilt;
    }
    place('description', pick('description'), true);
    place('highlights', pick('highlights'));
    place('technologies', pick('technologies'));
    return rebuilt;
  };

  // The summary comes first in print, so it claims its facts before the entries do.
  const summary = chosen ? summaryText() : '';
  return placedSections.map((placed, position): GeneratedSection => {
    if (placed.kind === 'proposals') return { ...proposalSection(plan.language, choices.proposals.slice(0, size.proposals)), sortOrder: position };
    const { source } = placed;
    const base = { ...source.section, sortOrder: position };
    if (source.locked) return base;
    if (source.section.sectionType === 'summary') return { ...base, content: { ...source.section.content, text: source === chosen ? summary : '' } };
    const skillsSection = source.section.sectionType === 'skills';
    const own = new Set(source.entries.map((entry) => entry.id));
    const entries = entryOrder.filter((entry) => own.has(entry.id) && shownEntries.has(entry.id));
    const rebuilt = entries.map((entry) => rebuildEntry(entry, skillsSection));
    const listKey = Array.isArray(source.section.content.categories) ? 'categories' : 'items';
    return { ...base, content: { ...source.section.content, [listKey]: rebuilt } };
  });
}

export interface LayoutLadder {
  base: GeneratedSection[];
  expansions: GeneratedSection[][];
  lockedIndices: number[];
  keywords: string[];
  requiredTexts: string[];
}

export function layoutLadder(plan: TailoringPlan, choices: TailoringChoices): LayoutLadder {
  const hasLead = choices.lead !== null;
  const layout = (entries: number, facts: number, extra: number, proposals: number) => assembleLayout(plan, choices, { entries, facts, extra, proposals });
  const base = layout(5, 2, 0, hasLead ? 0 : 2);
  const expansions: GeneratedSection[][] = [];
  EXPANSION_STEPS.forEach(([entries, facts, extra], index) => {
    const k = index + 1;
    if (choices.proposals.length >= 2 * k - 1 && (k > 1 || hasLead)) expansions.push(layout(entries, facts, extra, 2 * k - 1));
    expansions.push(layout(entries, facts, extra, 2 * k));
  });
  const placed = orderSections(plan, choices);
  const lockedIndices = placed.flatMap((entry, position) => (entry.kind === 'source' && entry.source.locked ? [position] : []));
  const terms = [
    ...(choices.lead?.terms ?? []),
    ...choices.ranked.flatMap((fact) => fact.terms),
    ...(hasLead ? [] : plan.requirements.flatMap((requirement) => [...requirement.terms])),
  ];
  const keywords = [...new Set(terms)].slice(0, MAX_KEYWORDS);
  const required = choices.lead ? shownText(choices.lead, choices) : choices.proposals[0]?.description;
  return { base, expansions, lockedIndices, keywords, requiredTexts: required ? [required] : [] };
}

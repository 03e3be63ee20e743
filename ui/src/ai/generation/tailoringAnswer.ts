// Reading the model's tailoring answer. The model only chooses among offered facts and
// rewrites them; every choice is checked against the plan, and anything that cites an unknown
// fact, claims past work as a proposal, or changes what a fact says is dropped.
import { isRecord } from '../../editor/sectionContent';
import { extractFacts } from '../../jobs/facts';
import { matchesKeyword } from '../../jobs/resumeEvidence';
import { isChineseLanguage } from './generatedResume';
import { passesFidelityCheck } from './fidelityCheck';
import { sourceFacts, type Fact, type TailoringPlan } from './tailoringPlan';
import { normaliseText } from './tailoringTerms';

export interface Proposal {
  id: string;
  requirementId: string;
  title: string;
  description: string;
}

export interface TailoringChoices {
  focus: Fact[];
  ranked: Fact[];
  lead: Fact | null;
  proposals: Proposal[];
  // Rewritten text by the id of the fact it replaces.
  rewrites: Map<string, string>;
  // The facts each rewrite cites, by the id of the fact it replaces.
  citations: Map<string, string[]>;
  // Facts a rewrite took in besides the one it replaces.
  consumed: Set<string>;
  // The model's chosen facts per entry, entries in the model's order.
  entryChoices: Map<string, string[]>;
  summaryFacts: Fact[];
  // Further summary material, strongest first, for the richer layouts.
  summaryExtras: Fact[];
  summarySkills: Fact[];
  sectionOrder: string[];
}

const MAX_FOCUS = 4;
const MAX_PROPOSALS = 8;
const MAX_REWRITES = 10;
const MAX_ENTRY_CHOICES = 12;
const MAX_ENTRY_FACTS = 10;
const USABLE_FACT_LENGTH = 450;
const TITLE_LIMIT = 56;
const PROPOSAL_LIMIT = 300;
const PROPOSAL_MINIMUM = 48;
const REWRITE_LIMIT = 420;
const SUMMARY_FACT_LIMIT = 230;
const REWRITABLE_FIELDS = new Set(['description', 'highlights', 'summary']);
const SUMMARY_FIELDS = new Set(['summary', 'description', 'highlights']);
const UNSAFE_TEXT = /[<>]|https?:\/\/|data:|javascript:/i;
const PAST_WORK = /已完成|曾任|曾负责|此前|获得过|拥有.{0,12}经验|持有.{0,18}证|\bpreviously\b|\bformerly\b|proven track record|\bi\s+(?:led|worked|have|am)\b/i;

const length = (text: string) => Array.from(text).length;
const isUsable = (fact: Fact) => fact.field !== 'technologies' && length(fact.text) <= USABLE_FACT_LENGTH;
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const lettersAndDigits = (value: string) => normaliseText(value).replace(/[^\p{L}\p{N}]/gu, '');

// White space collapsed; null when too long or carrying markup, links or data.
function cleanText(value: unknown, limit: number): string | null {
  const cleaned = text(value).replace(/\s+/g, ' ').trim();
  if (cleaned === '' || length(cleaned) > limit || UNSAFE_TEXT.test(cleaned)) return null;
  return cleaned;
}

const withoutIntentPrefix = (value: string) => value.replace(/^(?:入职后)?拟/, '').replace(/^I would /, '');

function readProposals(answer: Record<string, unknown>, plan: TailoringPlan): Proposal[] {
  if (!plan.aiAuthored) return [];
  const chinese = isChineseLanguage(plan.language);
  const typedTitle = plan.manualIndustry !== null;
  const requirements = new Map(plan.requirements.map((requirement) => [requirement.id, requirement]));
  const seen = new Set<string>();
  const proposals: Proposal[] = [];
  list(answer.workApproach).slice(0, MAX_PROPOSALS).forEach((item, position) => {
    if (!isRecord(item)) return;
    const requirement = requirements.get(text(item.requirementId));
    const title = cleanText(item.title, TITLE_LIMIT);
    const cleaned = cleanText(item.text, PROPOSAL_LIMIT);
    if (!requirement || title === null || cleaned === null) return;
    const body = withoutIntentPrefix(cleaned).trim();
    if (length(body) < PROPOSAL_MINIMUM) return;
    const joined = normaliseText(`${title} ${body}`);
    if (!typedTitle && requirement.terms.size > 0 && ![...requirement.terms].some((term) => matchesKeyword(term, joined))) return;
    if (PAST_WORK.test(body) || extractFacts(body).length > 0) return;
    const keys = [lettersAndDigits(title), lettersAndDigits(body)];
    if (keys.some((key) => seen.has(key))) return;
    keys.forEach((key) => seen.add(key));
    proposals.push({ id: `work-approach-${position + 1}`, requirementId: requirement.id, title, description: chinese ? `拟${body}` : `I would ${body}` });
  });
  return proposals;
}

function readRewrites(answer: Record<string, unknown>, offered: Map<string, Fact>, lead: Fact | null) {
  const rewrites = new Map<string, string>();
  const citations = new Map<string, string[]>();
  const consumed = new Set<string>();
  const used = new Set<string>();
  for (const item of list(answer.rewrites).slice(0, MAX_REWRITES)) {
    if (!isRecord(item) || !Array.isArray(item.factIds)) continue;
    const ids = item.factIds.map(text).map((id) => id.trim());
    if (ids.length === 0 || ids.length > 3 || ids.some((id) => id === '') || new Set(ids).size !== ids.length) continue;
    const facts = ids.map((id) => offered.get(id));
    if (facts.some((fact) => !fact)) continue;
    const cited = facts as Fact[];
    const first = cited[0]!;
    if (cited.some((fact) => fact.listId !== first.listId || !REWRITABLE_FIELDS.has(fact.field) || used.has(fact.id))) continue;
    if (lead && cited.slice(1).some((fact) => fact.id === lead.id)) continue;
    const cleaned = cleanText(item.text, REWRITE_LIMIT);
    if (cleaned === null) continue;
    const rewrite = withoutIntentPrefix(cleaned).trim();
    if (!passesFidelityCheck(rewrite, cited.map((fact) => fact.text).join(' '))) continue;
    rewrites.set(first.id, rewrite);
    citations.set(first.id, ids);
    cited.forEach((fact) => used.add(fact.id));
    cited.slice(1).forEach((fact) => consumed.add(fact.id));
  }
  return { rewrites, citations, consumed };
}

function readEntryChoices(answer: Record<string, unknown>, plan: TailoringPlan, offered: Map<string, Fact>): Map<string, string[]> {
  const entries = new Map(plan.sources.flatMap((source) => source.entries).filter((entry) => entry.facts.length > 0).map((entry) => [entry.id, entry]));
  const choices = new Map<string, string[]>();
  let taken = 0;
  for (const item of list(answer.entries)) {
    if (taken >= MAX_ENTRY_CHOICES) break;
    if (!isRecord(item)) continue;
    const entryId = text(item.entryId);
    if (!entries.has(entryId) || choices.has(entryId)) continue;
    taken += 1;
    const factIds = [...new Set(list(item.factIds).map(text))]
      .slice(0, MAX_ENTRY_FACTS)
      .filter((id) => offered.get(id)?.listId === entryId);
    choices.set(entryId, factIds);
  }
  for (const [entryId, factIds] of choices) if (factIds.length === 0) choices.delete(entryId);
  return choices;
}

export function readTailoringAnswer(answer: unknown, plan: TailoringPlan, offeredList: readonly Fact[]): TailoringChoices {
  const root = isRecord(answer) ? answer : {};
  const chinese = isChineseLanguage(plan.language);
  const offered = new Map(offeredList.map((fact) => [fact.id, fact]));
  const requirementIds = new Set(plan.requirements.map((requirement) => requirement.id));

  const focus: Fact[] = [];
  for (const item of list(root.focus)) {
    if (focus.length >= MAX_FOCUS) break;
    if (!isRecord(item)) continue;
    const fact = offered.get(text(item.factId));
    if (fact && isUsable(fact) && requirementIds.has(text(item.requirementId))) focus.push(fact);
  }
  const allFacts = plan.sources.flatMap(sourceFacts);
  const ranked = allFacts.filter((fact) => fact.score > 0 && isUsable(fact)).sort((first, second) => second.score - first.score);
  const best = ranked[0]?.score ?? 0;
  const lead =
    focus.find((fact) => fact.score > 0 && (ranked.length === 0 || fact.score >= best / 2)) ?? ranked[0] ?? focus[0] ?? null;
  const proposals = readProposals(root, plan);
  if (!lead && proposals.length === 0) {
    throw new Error(
      plan.aiAuthored
        ? chinese
          ? 'AI 未写出可用的岗位正文。请补充具体岗位职责、相关经历或技能后再生成。'
          : 'The AI did not write usable resume content. Add specific job duties, related experience or skills and regenerate.'
        : chinese
          ? '没有找到可突出这个岗位职责的真实资料。请补充相关经历、项目成果或技能后再生成。'
          : 'Add a real experience, achievement, or skill that supports this job before generating a tailored resume.',
    );
  }
  const { rewrites, citations, consumed } = readRewrites(root, offered, lead);
  const entryChoices = readEntryChoices(root, plan, offered);

  let summaryFacts: Fact[] = [];
  let summaryExtras: Fact[] = [];
  let summarySkills: Fact[] = [];
  const hasSummarySource = plan.sources.some((source) => !source.locked && source.section.sectionType === 'summary');
  if (hasSummarySource && lead) {
    const answerSummary = list(root.summary).map(text).map((id) => offered.get(id)).filter((fact): fact is Fact => Boolean(fact)).slice(0, 3);
    const candidates = [lead, ...answerSummary, ...ranked];
    const seen = new Set<string>();
    const eligible = candidates.filter((fact) => {
        if (!SUMMARY_FIELDS.has(fact.field) || consumed.has(fact.id)) return false;
        const shown = rewrites.get(fact.id) ?? fact.text;
        if (!(fact === lead && fact.field === 'summary') && length(shown) > SUMMARY_FACT_LIMIT) return false;
        const key = normaliseText(shown);
        if (seen.has(key)) return false;
        seen.add(key);
        return true;
      });
    summaryFacts = eligible.slice(0, 3);
    summaryExtras = eligible.slice(3);
    if (summaryFacts.length === 0) summarySkills = candidates.filter((fact) => fact.field === 'skills').slice(0, 3);
  }

  const unlocked = new Set(plan.sources.filter((source) => !source.locked).map((source) => source.id));
  const sectionOrder = [...new Set(list(root.sectionOrder).map(text))].filter((id) => unlocked.has(id));
  return { focus, ranked, lead, proposals, rewrites, citations, consumed, entryChoices, summaryFacts, summaryExtras, summarySkills, sectionOrder };
}

// The plan of a tailored resume: the job broken into weighted requirements, the profile into
// sources (one per section) whose entries hold numbered facts, each fact scored by the
// requirements it meets.
import { makeClientId } from '../../editor/ids';
import { isRecord } from '../../editor/sectionContent';
import type { JobContext } from '../../jobs/postingParse';
import { isLearningPlanSection } from '../../jobs/resume';
import { matchesKeyword } from '../../jobs/resumeEvidence';
import { moduleToSection, personalInfoSection } from '../../profile/profileSections';
import type { CareerProfile } from '../../records/careerProfile';
import { isChineseLanguage, type LockedSection } from './generatedResume';
import { descriptionSentences, jobTextPieces, normaliseText, termsOf } from './tailoringTerms';

export interface Requirement {
  id: string;
  text: string;
  weight: number;
  terms: Set<string>;
}

export type FactField = 'summary' | 'description' | 'highlights' | 'skills' | 'technologies' | 'label';

export interface Fact {
  id: string;
  field: FactField;
  text: string;
  terms: string[];
  score: number;
  sourceId: string;
  // The entry id, or the source id for a summary fact: rewrites may only join facts of one list.
  listId: string;
}

export interface SourceEntry {
  id: string;
  value: Record<string, unknown>;
  facts: Fact[];
}

export interface TailoringSource {
  id: string;
  section: { sectionType: string; title: string; visible: true; content: Record<string, unknown> };
  locked: boolean;
  entries: SourceEntry[];
  summaryFacts: Fact[];
}

export interface ManualTarget {
  title: string;
  industry?: string;
}

export interface TailoringPlan {
  job: JobContext;
  language: string;
  sources: TailoringSource[];
  requirements: Requirement[];
  aiAuthored: boolean;
  manualIndustry: string | null;
}

export interface PlanInput {
  job: JobContext | null;
  manualTarget?: ManualTarget | null;
  profile: CareerProfile | null;
  lockedSections: readonly LockedSection[];
  skills: readonly string[];
  language: string;
  aiAuthored: boolean;
}

const FIELD_LETTERS: Record<FactField, string> = { summary: 'p', description: 'd', highlights: 'h', skills: 's', technologies: 't', label: 'l' };
const LIST_FIELDS = ['highlights', 'skills', 'technologies'] as const;
const LABEL_FIELDS = ['position', 'name', 'field', 'language', 'title', 'institution'];
const JD_PIECES = 28;
const MAX_OFFERED = 120;
const TOP_PER_SOURCE = 5;

export function jobFromManualTarget(target: ManualTarget): JobContext {
  return { jobId: '', title: target.title.trim(), company: '', city: '', salary: '' };
}

export function buildRequirements(job: JobContext, manualIndustry: string | null): Requirement[] {
  const requirements: Requirement[] = [];
  const seen = new Set<string>();
  const add = (text: string, weight: number) => {
    const key = normaliseText(text);
    if ([...key].length < 2 || seen.has(key)) return;
    seen.add(key);
    requirements.push({ id: `r${requirements.length + 1}`, text: text.trim(), weight, terms: termsOf(text) });
  };
  const responsibilities = manualIndustry !== null
    ? [[job.title, manualIndustry].map((part) => part.trim()).filter((part) => part !== '').join(' · ')]
    : (job.responsibilities ?? []);
  for (const text of job.mustHave ?? []) add(text, 5);
  for (const text of responsibilities) add(text, 5);
  for (const text of job.keywords ?? []) add(text, 4);
  for (const text of job.niceToHave ?? []) add(text, 2);
  const pieces = jobTextPieces(job.jdText ?? '').filter((piece) => [...piece].length >= 10).slice(0, JD_PIECES);
  for (const piece of pieces) add(piece, 3);
  return requirements;
}

function termWeights(requirements: readonly Requirement[]): Map<string, number> {
  const weights = new Map<string, number>();
  for (const requirement of requirements) {
    for (const term of requirement.terms) weights.set(term, Math.max(weights.get(term) ?? 0, requirement.weight));
  }
  return weights;
}

function scoredFact(id: string, field: FactField, text: string, sourceId: string, listId: string, weights: Map<string, number>): Fact {
  const normalised = normaliseText(text);
  const terms = [...weights.keys()].filter((term) => matchesKeyword(term, normalised));
  const score = terms.reduce((sum, term) => sum + (weights.get(term) ?? 0), 0);
  return { id, field, text, terms, score, sourceId, listId };
}

const stringsOf = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string' && entry.trim() !== '') : [];

function entryFacts(entryId: string, sourceId: string, item: Record<string, unknown>, weights: Map<string, number>): Fact[] {
  const byField: [FactField, string[]][] = [
    ['description', typeof item.description === 'string' ? descriptionSentences(item.description) : []],
    ...LIST_FIELDS.map((field): [FactField, string[]] => [field, stringsOf(item[field]).map((text) => text.trim())]),
  ];
  if (byField.every(([, texts]) => texts.length === 0)) {
    const label = LABEL_FIELDS.map((field) => item[field]).filter((value): value is string => typeof value === 'string' && value.trim() !== '');
    byField.push(['label', label.length > 0 ? [label.map((part) => part.trim()).join(' · ')] : []]);
  }
  const seen = new Set<string>();
  const facts: Fact[] = [];
  for (const [field, texts] of byField) {
    let number = 0;
    for (const text of texts) {
      const key = normaliseText(text);
      if (key === '' || seen.has(key)) continue;
      seen.add(key);
      number += 1;
      facts.push(scoredFact(`${entryId}.${FIELD_LETTERS[field]}${number}`, field, text, sourceId, entryId, weights));
    }
  }
  return facts;
}

function entriesOf(content: Record<string, unknown>): Record<string, unknown>[] {
  const list = Array.isArray(content.categories) ? content.categories : Array.isArray(content.items) ? content.items : [];
  return list.filter(isRecord);
}

function makeSource(
  id: string,
  section: { sectionType: string; title: string; content: Record<string, unknown> },
  locked: boolean,
  weights: Map<string, number>,
): TailoringSource {
  const source: TailoringSource = {
    id,
    section: { sectionType: section.sectionType, title: section.title, visible: true, content: section.content },
    locked,
    entries: [],
    summaryFacts: [],
  };
  if (locked) return source;
  if (section.sectionType === 'summary') {
    const text = typeof section.content.text === 'string' ? section.content.text : '';
    const seen = new Set<string>();
    for (const sentence of descriptionSentences(text)) {
      const key = normaliseText(sentence);
      if (seen.has(key)) continue;
      seen.add(key);
      source.summaryFacts.push(scoredFact(`${id}.p${source.summaryFacts.length + 1}`, 'summary', sentence, id, id, weights));
    }
    return source;
  }
  source.entries = entriesOf(section.content).map((value, position) => {
    const entryId = `${id}e${position + 1}`;
    return { id: entryId, value, facts: entryFacts(entryId, id, value, weights) };
  });
  return source;
}

function isLockedModule(kind: string, moduleId: string, locked: readonly LockedSection[], aiAuthored: boolean): boolean {
  if (aiAuthored && (kind === 'education' || kind === 'certifications')) return true;
  return locked.some((section) => {
    if (section.sectionType !== kind) return false;
    if (kind === 'custom') return Boolean(section.moduleId) && section.moduleId === moduleId;
    return !section.moduleId || section.moduleId === moduleId;
  });
}

export const sourceFacts = (source: TailoringSource): Fact[] => [...source.summaryFacts, ...source.entries.flatMap((entry) => entry.facts)];

export function buildTailoringPlan(input: PlanInput, makeId: () => string = makeClientId): TailoringPlan {
  const chinese = isChineseLanguage(input.language);
  const manual = !input.job;
  const job = input.job ?? jobFromManualTarget(input.manualTarget ?? { title: '' });
  // A typed title carries its industry ('' when none); a posting has none at all.
  const manualIndustry = manual ? (input.manualTarget?.industry ?? '').trim() : null;
  const requirements = buildRequirements(job, manualIndustry);
  const weights = termWeights(requirements);
  const sources: TailoringSource[] = [];
  const nextId = () => `s${sources.length + 1}`;
  const profile = input.profile ?? { version: 0, basics: {}, modules: [], updatedAtEpochMs: 0 };

  const personal = personalInfoSection(profile, true);
  sources.push(makeSource(nextId(), { sectionType: 'personal_info', title: chinese ? '个人信息' : 'Personal information', content: personal?.content ?? {} }, true, weights));

  for (const module of Array.isArray(profile.modules) ? profile.modules.filter(isRecord) : []) {
    const locked = isLockedModule(module.kind, module.id, input.lockedSections, input.aiAuthored);
    if (!locked && isLearningPlanSection(module)) continue;
    const section = moduleToSection(module, makeId, locked);
    if (section) sources.push(makeSource(nextId(), section, locked, weights));
  }

  const skillsLocked = sources.some((source) => source.locked && source.section.sectionType === 'skills');
  if (input.skills.length > 0 && (input.aiAuthored || !skillsLocked)) {
    const known = new Set(sources.flatMap(sourceFacts).map((fact) => normaliseText(fact.text)));
    const typed = [...new Set(input.skills.map((skill) => skill.trim()).filter((skill) => skill !== ''))].filter((skill) => {
      const key = normaliseText(skill);
      if (known.has(key)) return false;
      known.add(key);
      return true;
    });
    if (typed.length > 0) {
      const content = { categories: [{ id: makeId(), name: chinese ? '已填写技能' : 'Skills', skills: typed }] };
      sources.push(makeSource(nextId(), { sectionType: 'skills', title: chinese ? '技能特长' : 'Skills', content }, false, weights));
    }
  }

  if (!sources.some((source) => source.section.sectionType === 'summary')) {
    sources.push(makeSource(nextId(), { sectionType: 'summary', title: chinese ? '个人简介' : 'Summary', content: { text: '' } }, false, weights));
  }

  if (!input.aiAuthored && !sources.some((source) => sourceFacts(source).length > 0)) {
    throw new Error(
      chinese
        ? '没有可用于岗位定制的资料。请补充一段真实经历、项目或技能，或取消相关区块的锁定。'
        : 'Add a real experience, project or skill to your profile, or unlock a section to tailor it for this job.',
    );
  }
  return { job, language: input.language, sources, requirements, aiAuthored: input.aiAuthored, manualIndustry };
}

const byScore = (first: Fact, second: Fact) => second.score - first.score;

// The strongest few of every section first, so no section goes unseen, then the rest by score.
export function offeredFacts(plan: TailoringPlan): Fact[] {
  const unlocked = plan.sources.filter((source) => !source.locked);
  const offered = unlocked.flatMap((source) => [...sourceFacts(source)].sort(byScore).slice(0, TOP_PER_SOURCE)).slice(0, MAX_OFFERED);
  const chosen = new Set(offered.map((fact) => fact.id));
  const rest = unlocked.flatMap(sourceFacts).filter((fact) => !chosen.has(fact.id)).sort(byScore);
  return [...offered, ...rest].slice(0, MAX_OFFERED);
}

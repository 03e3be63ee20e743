// Two views of a resume the jobs engine works from instead of the whole resume: the digest (a
// short profile that drives searches and the fit score) and the evidence items (one per entry,
// with the exact facts a model may cite and its answers are checked against).
import type { CareerProfile } from '../records/careerProfile';
import { careerProfileToSections } from '../profile/profileSections';
import type { ParsedJobPosting } from './records';
import { isLearningPlanSection, visibleSectionsInOrder, type EngineResume, type EngineSection } from './resume';
import { isRecord, stringList, trimmed, unique } from './text';
import { cutWithEllipsis } from '../lib/cutText';

export interface ResumeDigest {
  name: string;
  headline: string;
  major: string;
  school: string;
  period: string;
  gradYear: string;
  city: string;
  keywords: string[];
  roleHints: string[];
}

export interface EvidenceItem {
  id: string;
  sectionType: string;
  sectionTitle: string;
  entryLabel?: string;
  text: string;
  facts: string[];
  skills: string[];
  source?: 'profile';
}

export const digestSkillStopWords = [
  '基本信息', '中共预备党员', '校级荣誉', '社会实践', '志愿服务', '团队统筹',
  '内容产出', '宣传策划', '综合能力', '个人能力', '自我评价', '兴趣爱好',
];

export const majorRoleHints: [string, string[]][] = [
  ['数学建模', ['数据分析', '算法工程师', '数据挖掘']],
  ['数学与应用数学', ['数据分析', '数据运营', '统计', '教研']],
  ['统计分析', ['数据分析', '风控', '精算']],
  ['概率论', ['数据分析', '风控', '量化']],
  ['python', ['Python 开发', '数据分析']],
  ['数据', ['数据分析', '数据运营', 'BI 分析']],
  ['matlab', ['仿真', '算法']],
  ['机器学习', ['算法工程师', '机器学习']],
  ['建模', ['数据分析', '算法']],
  ['教研', ['教研', '数学教师']],
  ['教学', ['教师', '教研']],
];

const EVIDENCE_TEXT_CHARS = 320;
const EXCLUDED_EVIDENCE_TYPES = new Set(['personal_info', 'personalInfo', 'qr_codes', 'qrCodes', 'summary']);

export function emptyDigest(): ResumeDigest {
  return { name: '', headline: '', major: '', school: '', period: '', gradYear: '', city: '', keywords: [], roleHints: [] };
}

const shortLatinTerm = /^[a-z0-9+#.\- ]{1,4}$/;

// Short Latin terms ("bi", "go", "sql") must stand as words, or they would match inside longer
// words; everything else is a plain substring. `text` is already lower case.
export function matchesKeyword(term: string, text: string): boolean {
  const needle = term.trim().toLowerCase();
  if (needle === '') return false;
  if (!shortLatinTerm.test(needle)) return text.includes(needle);
  for (let at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
    const before = text[at - 1] ?? '';
    const after = text[at + needle.length] ?? '';
    if (!/[a-z]/.test(before) && !/[a-z]/.test(after)) return true;
  }
  return false;
}

// Entry ids are not resume text: a generated id would give tokens such as "b2f1c9e-4d5a".
function collectStrings(value: unknown, into: string[]): void {
  if (typeof value === 'string') {
    if (value.trim() !== '') into.push(value);
  } else if (Array.isArray(value)) {
    for (const item of value) collectStrings(item, into);
  } else if (isRecord(value)) {
    for (const [key, item] of Object.entries(value)) if (key !== 'id') collectStrings(item, into);
  }
}

function byCount(counts: Map<string, number>, tieBreak: (a: string, b: string) => number): string[] {
  return [...counts.entries()].sort((a, b) => b[1] - a[1] || tieBreak(a[0], b[0])).map(([key]) => key);
}

function count(counts: Map<string, number>, key: string): void {
  counts.set(key, (counts.get(key) ?? 0) + 1);
}

export function buildResumeDigest(resume: EngineResume | null | undefined): ResumeDigest {
  const digest = emptyDigest();
  if (!resume) return digest;
  const sections = visibleSectionsInOrder(resume.sections ?? []);
  const personal = sections.find((section) => section.type === 'personal_info' || section.type === 'personalInfo');
  if (personal) {
    digest.name = trimmed(personal.content.fullName);
    digest.headline = trimmed(personal.content.jobTitle);
    digest.city = trimmed(personal.content.location).replace(/市$/, '');
  }
  const education = sections.find((section) => section.type === 'education');
  if (education) {
    const first: unknown = Array.isArray(education.content.items) ? education.content.items[0] : undefined;
    const item = isRecord(first) ? first : {};
    digest.major = trimmed(item.field);
    digest.school = trimmed(item.institution);
    digest.period = `${trimmed(item.startDate)}-${trimmed(item.endDate)}`.trim();
    const years = (digest.period.match(/20\d{2}/g) ?? []).map(Number);
    digest.gradYear = years.length > 0 ? String(Math.max(...years)) : '';
  }

  const skillCounts = new Map<string, number>();
  for (const section of sections.filter((candidate) => candidate.type === 'skills')) {
    const categories = Array.isArray(section.content.categories) ? section.content.categories.filter(isRecord) : [];
    for (const category of categories) {
      for (const raw of [category.name, ...stringList(category.skills)]) {
        const name = trimmed(raw);
        if (name === '' || digestSkillStopWords.includes(name) || name.length > 18) continue;
        count(skillCounts, name);
      }
    }
  }
  const combined = byCount(skillCounts, (a, b) => a.length - b.length).slice(0, 14);

  const strings: string[] = [];
  for (const section of sections) collectStrings(section.content, strings);
  const tokenCounts = new Map<string, number>();
  for (const match of strings.join(' ').matchAll(/[A-Za-z][A-Za-z0-9+#.\-]{1,20}/g)) {
    const token = match[0].replace(/^[.\-]+|[.\-]+$/g, '');
    if (token.length >= 2) count(tokenCounts, token);
  }
  for (const token of byCount(tokenCounts, (a, b) => a.localeCompare(b)).slice(0, 8)) {
    if (!combined.includes(token)) combined.push(token);
  }
  digest.keywords = combined.slice(0, 16);

  const hintText = `${combined.join(' ')} ${digest.major}`.toLowerCase();
  const hints: string[] = [];
  for (const [key, directions] of majorRoleHints) {
    if (!hintText.includes(key)) continue;
    for (const direction of directions) if (!hints.includes(direction)) hints.push(direction);
  }
  digest.roleHints = hints.slice(0, 6);
  return digest;
}

function capped(text: string): string {
  return cutWithEllipsis(text, EVIDENCE_TEXT_CHARS);
}

function filledStrings(value: unknown): string[] {
  const list = typeof value === 'string' ? [value] : stringList(value);
  return list.map((item) => item.trim()).filter((item) => item !== '');
}

const LABEL_FIELDS = ['company', 'position', 'name', 'title', 'subtitle', 'institution', 'degree', 'field', 'issuer', 'language', 'proficiency'];

export function entryLabelOf(item: Record<string, unknown>): string {
  return LABEL_FIELDS.map((field) => trimmed(item[field])).filter((part) => part !== '').join(' ');
}

function itemEvidence(section: EngineSection, item: Record<string, unknown>): EvidenceItem {
  const skills = filledStrings(item.technologies);
  const highlights = filledStrings(item.highlights);
  const description = filledStrings(item.description);
  const entryLabel = entryLabelOf(item);
  const period = [trimmed(item.startDate), trimmed(item.endDate)].filter((part) => part !== '').join('-');
  const body = [skills.join(' / '), highlights.join('；'), description.join('；')].filter((part) => part !== '').join('；');
  return {
    id: typeof item.id === 'string' ? item.id : '',
    sectionType: section.type,
    sectionTitle: section.title || section.type,
    entryLabel,
    text: capped([entryLabel, period, body].filter((part) => part !== '').join(' | ')),
    facts: unique([...highlights, ...description, ...skills]),
    skills,
  };
}

function categoryEvidence(section: EngineSection, category: Record<string, unknown>): EvidenceItem {
  const name = trimmed(category.name);
  const skills = filledStrings(category.skills);
  return {
    id: typeof category.id === 'string' ? category.id : '',
    sectionType: section.type,
    sectionTitle: section.title || section.type,
    entryLabel: name,
    text: capped([name, skills.join(' / ')].filter((part) => part !== '').join('：')),
    facts: unique(skills),
    skills,
  };
}

export function collectResumeEvidence(resume: EngineResume | null | undefined): EvidenceItem[] {
  if (!resume) return [];
  const evidence: EvidenceItem[] = [];
  const used = new Set<string>();
  for (const section of visibleSectionsInOrder(resume.sections ?? [])) {
    if (isLearningPlanSection(section) || EXCLUDED_EVIDENCE_TYPES.has(section.type)) continue;
    const content = section.content ?? {};
    let entries: EvidenceItem[];
    if (Array.isArray(content.items)) {
      entries = content.items.filter(isRecord).map((item) => itemEvidence(section, item));
    } else if (Array.isArray(content.categories)) {
      entries = content.categories.filter(isRecord).map((category) => categoryEvidence(section, category));
    } else if (typeof content.text === 'string' && content.text.trim() !== '') {
      const text = content.text.trim();
      entries = [{ id: section.id, sectionType: section.type, sectionTitle: section.title || section.type, text: capped(text), facts: [text], skills: [] }];
    } else {
      entries = [];
    }
    for (const entry of entries) {
      if (entry.id === '' || used.has(entry.id) || entry.text === '') continue;
      used.add(entry.id);
      evidence.push(entry);
    }
  }
  return evidence;
}

export function collectProfileEvidence(profile: CareerProfile | null | undefined): EvidenceItem[] {
  if (!profile) return [];
  let next = 0;
  const sections = careerProfileToSections(profile, () => `row-${++next}`);
  return sections.flatMap((section, index) =>
    collectResumeEvidence({
      id: '',
      sections: [{ id: `section-${index}`, type: section.sectionType, title: section.title, content: section.content }],
    })
      .filter((item) => item.facts.length > 0)
      .map((item) => ({ ...item, id: `profile:${index}:${item.id}`, source: 'profile' as const })),
  );
}

const TERM_SEPARATORS = /[，,、;；/|\s]+/;

// Job keywords weigh 3, pieces of requirements and duties 4; a term that is both takes 4.
export function evidenceTermWeights(job: ParsedJobPosting): Map<string, number> {
  const weights = new Map<string, number>();
  const weigh = (term: string, weight: number) => weights.set(term, Math.max(weights.get(term) ?? 0, weight));
  for (const keyword of stringList(job.keywords)) {
    const term = keyword.trim().toLowerCase();
    if (term !== '') weigh(term, 3);
  }
  for (const item of [...stringList(job.mustHave), ...stringList(job.responsibilities)]) {
    for (const piece of item.split(TERM_SEPARATORS)) {
      const term = piece.trim().toLowerCase();
      if (term.length >= 2 && term.length <= 30) weigh(term, 4);
    }
  }
  return weights;
}

export function evidenceScore(item: EvidenceItem, weights: Map<string, number>): number {
  const text = item.text.toLowerCase();
  let score = 0;
  for (const [term, weight] of weights) if (matchesKeyword(term, text)) score += weight;
  return score;
}

export function rankEvidenceForJob(evidence: EvidenceItem[], job: ParsedJobPosting | null | undefined, limit = 40): EvidenceItem[] {
  if (!job) return evidence.slice(0, limit);
  const weights = evidenceTermWeights(job);
  return evidence
    .map((item, position) => ({ item, position, score: evidenceScore(item, weights) }))
    .sort((a, b) => b.score - a.score || a.position - b.position)
    .slice(0, limit)
    .map(({ item }) => item);
}

export function evidenceIds(evidence: EvidenceItem[]): Set<string> {
  return new Set(evidence.map((item) => item.id));
}

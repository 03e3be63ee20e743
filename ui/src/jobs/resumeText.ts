// The resume as plain text, and which of a posting's terms that text mentions.
import type { ParsedJobPosting } from './records';
import { isLearningPlanSection, visibleSectionsInOrder, type EngineResume, type EngineSection } from './resume';
import { isRecord, stringList, trimmed } from './text';

export interface PlainTextOptions {
  includeContact?: boolean;
  includeLearningPlan?: boolean;
}

function joinFilled(parts: unknown[], separator: string): string {
  return parts.map(trimmed).filter((part) => part !== '').join(separator);
}

function itemsOf(content: Record<string, unknown>): Record<string, unknown>[] {
  return Array.isArray(content.items) ? content.items.filter(isRecord) : [];
}

function dates(item: Record<string, unknown>, work: boolean): string {
  const start = trimmed(item.startDate);
  const end = work && item.current === true ? '至今' : trimmed(item.endDate);
  if (start && end) return `${start} - ${end}`;
  return start || end;
}

export function bulletLines(value: unknown): string[] {
  if (typeof value === 'string') {
    return value
      .split(/\r?\n/)
      .map((line) => line.trim())
      .filter((line) => line !== '')
      .map((line) => (line.startsWith('- ') ? line : `- ${line}`));
  }
  return stringList(value)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .map((line) => `- ${line}`);
}

function allStrings(value: unknown, into: string[]): string[] {
  if (typeof value === 'string') {
    if (value.trim() !== '') into.push(value.trim());
  } else if (Array.isArray(value)) {
    for (const item of value) allStrings(item, into);
  } else if (isRecord(value)) {
    for (const item of Object.values(value)) allStrings(item, into);
  }
  return into;
}

function sectionBody(section: EngineSection): string[] {
  const content = section.content ?? {};
  switch (section.type) {
    case 'personal_info':
    case 'personalInfo':
      return [
        `# ${trimmed(content.fullName)}`,
        joinFilled([content.jobTitle, content.phone, content.email, content.location, content.wechat], ' | '),
      ];
    case 'summary':
      return [trimmed(content.text)];
    case 'work_experience':
    case 'workExperience':
      return itemsOf(content).flatMap((item) => [
        joinFilled([joinFilled([item.company, item.position], ' - '), dates(item, true)], '  '),
        ...bulletLines(item.highlights),
        trimmed(item.description),
      ]);
    case 'education':
      return itemsOf(content).flatMap((item) => [
        joinFilled([joinFilled([item.institution, item.degree, item.field], '  '), dates(item, false)], '  '),
        ...bulletLines(item.highlights),
      ]);
    case 'skills':
      return (Array.isArray(content.categories) ? content.categories.filter(isRecord) : []).map((category) => {
        const name = trimmed(category.name);
        const skills = stringList(category.skills).map((skill) => skill.trim()).filter((skill) => skill !== '').join(' / ');
        if (!name && !skills) return '';
        return `${name}${name ? '：' : ''}${skills}`;
      });
    case 'projects':
      return itemsOf(content).flatMap((item) => [joinFilled([item.name, item.url], '  '), trimmed(item.description), ...bulletLines(item.highlights)]);
    case 'certifications':
      return itemsOf(content).map((item) => joinFilled([item.name, item.issuer, item.date], '  '));
    case 'languages':
      return itemsOf(content).map((item) => joinFilled([item.language, item.proficiency], ' - '));
    case 'custom':
      return itemsOf(content).flatMap((item) => [joinFilled([item.title, item.subtitle, item.date], '  '), trimmed(item.description)]);
    case 'github':
      return itemsOf(content).flatMap((item) => [joinFilled([item.name, item.repoUrl], '  '), trimmed(item.description), ...bulletLines(item.highlights)]);
    default:
      return allStrings(content, []);
  }
}

export function resumeToPlainText(resume: EngineResume | null | undefined, options: PlainTextOptions = {}): string {
  if (!resume) return '';
  const blocks: string[] = [];
  for (const section of visibleSectionsInOrder(resume.sections ?? [])) {
    if (!options.includeLearningPlan && isLearningPlanSection(section)) continue;
    const personal = section.type === 'personal_info' || section.type === 'personalInfo';
    if (personal && !options.includeContact) continue;
    const title = trimmed(section.title);
    const lines = [title ? `## ${section.title}` : '', ...sectionBody(section)].filter((line) => line.trim() !== '');
    if (lines.length > 0) blocks.push(lines.join('\n'));
  }
  return blocks.join('\n\n').trim();
}

export interface KeywordCoverage {
  covered: string[];
  missing: string[];
  total: number;
  ratio: number;
}

export const coverageStopWords = ['经验', '能力', '相关', '相关经验', '工作经验', '优先', '以上', '者优先'];
// An English requirement is split at spaces like any other, so its small words and the words
// every requirement holds ("5+ years of work experience") would each count as a term to cover.
export const englishCoverageStopWords = new Set([
  'a', 'an', 'the', 'of', 'and', 'or', 'in', 'on', 'at', 'by', 'for', 'to', 'with', 'as', 'is', 'are', 'be', 'you', 'your', 'our', 'we', 'will', 'can',
  'must', 'should', 'have', 'has', 'plus', 'years', 'year', 'experience', 'experienced', 'work', 'working', 'strong', 'good', 'excellent', 'solid',
  'proven', 'ability', 'able', 'skills', 'skill', 'knowledge', 'understanding', 'familiar', 'familiarity', 'preferred', 'required', 'related', 'relevant',
]);
// A bare figure ("5+", "3-5") is no term anyone can cover.
const figureOnly = /^[\d+\-–~.%]+$/;

const learningHeading = /(?:岗位)?(?:学习规划|学习计划|待学|待学项|待学计划)/;
const learnLaterLine = /^(?:[-•]\s*)?待?入职后再?(?:学习|熟悉)/;

// Lines under a learning-plan heading, and lines promising to learn something later, say what
// the candidate does not know yet: they must not count as mentioning a term.
function coverageText(text: string): string {
  const kept: string[] = [];
  let skipping = false;
  for (const line of text.split('\n')) {
    const bare = line.trim().replace(/^【/, '').replace(/】$/, '');
    const bracketed = line.trim();
    if (learningHeading.test(bare)) {
      skipping = true;
      continue;
    }
    if (bracketed.startsWith('【') && bracketed.endsWith('】') && !bracketed.slice(0, -1).includes('】')) {
      skipping = false;
    }
    if (skipping) continue;
    if (learnLaterLine.test(line.trim())) continue;
    kept.push(line);
  }
  return kept.join('\n').toLowerCase();
}

const leadingVerbs = /^(?:熟练掌握|熟练运用|熟练使用|熟练|掌握|熟悉|了解|精通|具备|具有|拥有|需要|要求|有|能|会)+/;
const trailingQualifier = /(?:等相关专业|等专业|等职位|等岗位|及相关专业|相关专业|及以上学历|及以上|以上|者优先|优先)$/;
const edgePunctuation = /^[。.：:（）()「」]+|[。.：:（）()「」]+$/g;

function requirementTerms(item: string): string[] {
  const terms: string[] = [];
  for (const piece of item.split(/[，,、;；/|\s]+/)) {
    const term = piece.replace(leadingVerbs, '').replace(trailingQualifier, '').replace(edgePunctuation, '').trim();
    if (englishCoverageStopWords.has(term.toLowerCase()) || figureOnly.test(term)) continue;
    if (term.length >= 2 && term.length <= 18 && !terms.includes(term)) terms.push(term);
  }
  return terms;
}

function coverageTerms(job: Pick<ParsedJobPosting, 'keywords' | 'mustHave' | 'niceToHave'> | string[]): string[] {
  const raw = Array.isArray(job)
    ? stringList(job).map((term) => term.trim()).filter((term) => term !== '')
    : [
        ...stringList(job.keywords).map((term) => term.trim()).filter((term) => term !== ''),
        ...[...stringList(job.mustHave), ...stringList(job.niceToHave)].flatMap(requirementTerms),
      ];
  const seen = new Set<string>();
  const terms: string[] = [];
  for (const term of raw) {
    const key = term.toLowerCase();
    if (seen.has(key)) continue;
    seen.add(key);
    if (coverageStopWords.includes(term)) continue;
    terms.push(term);
  }
  return terms.slice(0, 40);
}

const latinTerm = /^[a-z0-9][a-z0-9+#.\- ]*$/;

function mentions(text: string, term: string): boolean {
  const lower = term.toLowerCase();
  if (!latinTerm.test(lower)) return text.includes(lower);
  for (let at = text.indexOf(lower); at >= 0; at = text.indexOf(lower, at + 1)) {
    const before = text[at - 1] ?? '';
    const after = text[at + lower.length] ?? '';
    if (!/[a-z0-9+#]/.test(before) && !/[a-z0-9+#]/.test(after)) return true;
  }
  return false;
}

export function measureKeywordCoverage(
  text: string,
  job: Pick<ParsedJobPosting, 'keywords' | 'mustHave' | 'niceToHave'> | string[],
): KeywordCoverage {
  const prepared = coverageText(text);
  const terms = coverageTerms(job);
  const covered = terms.filter((term) => mentions(prepared, term));
  const missing = terms.filter((term) => !covered.includes(term));
  const ratio = terms.length === 0 ? 0 : Math.round((covered.length / terms.length) * 1000) / 1000;
  return { covered, missing, total: terms.length, ratio };
}

// The parsed posting: the prompt sent to the model, the lenient reading of its answer, the
// normalised record with its limits, and what a posting contributes to resume generation.
import { objectOrEmpty, stringField, textListField, withAliases, type ModelSchema } from './modelSchema';
import { looksLikePosting, postingBodyQuality } from './postingText';
import { postingSourceOf, type JobPosting, type ParsedJobPosting, type PostingSource } from './records';
import { cutText } from '../lib/cutText';
import { isRecord, stringList, trimmed, uniqueIgnoringCase } from './text';

export const postingLimits = {
  title: 120,
  company: 120,
  city: 60,
  seniority: 30,
  itemChars: 400,
  items: 20,
  keywords: 15,
  keywordChars: 60,
  rawText: 24000,
} as const;

const PROMPT_TEXT_CHARS = 16000;
const CONTEXT_TEXT_CHARS = 4000;

export const postingParserPrompt = `你是中文招聘信息解析器。请从给定的招聘公告正文里提取结构化信息，输出 JSON。

必须严格使用下面这组键名，不得改名、不得新增外层包装：
{
  "title": "岗位名称",
  "company": "公司名称",
  "city": "工作地点",
  "seniority": "应届/初级/中级/高级/专家 之一，判断不了填空字符串",
  "responsibilities": ["岗位职责，逐条"],
  "mustHave": ["硬性要求：学历、年限、必备技能"],
  "niceToHave": ["加分项"],
  "keywords": ["技术栈/工具/能力名词"]
}

规则：
1. 只看公告原文，不要补充公告没写的条件。
2. 岗位名称、公司、地点尽量保留原文措辞。
3. responsibilities、mustHave、niceToHave 逐条拆分，保留原文关键信息。
4. keywords 取最重要的技术栈、工具、能力名词，8-15 个，不要写成句子。
5. 找不到的字段返回空字符串或空数组，不要猜测。
6. 全部使用简体中文。`;

export function buildPostingParsePrompt(text: string, hints: { title?: string; company?: string }): string {
  const title = hints.title ?? '';
  const company = hints.company ?? '';
  const lines = ['下面是一份招聘公告的正文。请提取结构化信息，输出 JSON。只看原文，不要补充公告没写的条件。'];
  if (title !== '' || company !== '') {
    lines.push('', '已知信息（来自招聘列表接口，标题/公司照此填写，正文里写得更具体时以正文为准）：');
    if (title !== '') lines.push(`岗位名称：${title}`);
    if (company !== '') lines.push(`公司名称：${company}`);
  }
  lines.push('', '公告正文：', '---', cutText(text, PROMPT_TEXT_CHARS), '---');
  return lines.join('\n');
}

export const postingFieldAliases: Record<string, string[]> = {
  title: ['jobTitle', 'position', 'jobName', 'name'],
  company: ['companyName', 'employer', 'orgName'],
  city: ['location', 'workLocation', 'workCity', 'address'],
  seniority: ['level', 'experienceLevel', 'jobLevel'],
  responsibilities: ['duties', 'tasks', 'jobDuties'],
  mustHave: ['must_have', 'requirements', 'hardRequirements', 'mandatory'],
  niceToHave: ['nice_to_have', 'preferred', 'bonus', 'plus', 'optional'],
  keywords: ['tags', 'skills', 'keySkills'],
};

export interface ParsedPostingAnswer {
  title: string;
  company: string;
  city: string;
  seniority: string;
  responsibilities: string[];
  mustHave: string[];
  niceToHave: string[];
  keywords: string[];
}

export const ParsedPostingSchema: ModelSchema<ParsedPostingAnswer> = {
  parse(value) {
    const answer = withAliases(objectOrEmpty(value), postingFieldAliases);
    return {
      title: stringField(answer.title),
      company: stringField(answer.company),
      city: stringField(answer.city),
      seniority: stringField(answer.seniority),
      responsibilities: textListField(answer.responsibilities),
      mustHave: textListField(answer.mustHave),
      niceToHave: textListField(answer.niceToHave),
      keywords: textListField(answer.keywords),
    };
  },
};

function limitedList(items: unknown, count: number, chars: number): string[] {
  if (!Array.isArray(items)) return [];
  const kept: string[] = [];
  for (const element of items) {
    if (kept.length >= count) break;
    const text = typeof element === 'string' ? element.trim() : isRecord(element) && typeof element.text === 'string' ? element.text.trim() : '';
    if (text !== '') kept.push(cutText(text, chars));
  }
  return uniqueIgnoringCase(kept);
}

export interface ParseContext {
  rawText: string;
  url: string;
  source: PostingSource;
  fallbackTitle: string;
  fallbackCompany: string;
}

export const noRequirementsMessage = '没能从公告里提取到岗位要求，请检查内容是否为完整的招聘公告。';
// A text with duty headings or numbered duties has requirements to find: an answer without any
// is the model's miss, and asking the user to check the posting would send them the wrong way.
export const modelMissedRequirementsMessage = '模型没有从这份公告里提取出职责或要求，请重试或换一个模型。';

export function normalizeParsedPosting(value: ParsedPostingAnswer | Record<string, unknown>, context: ParseContext): ParsedJobPosting {
  const L = postingLimits;
  const answer = value as Record<string, unknown>;
  const modelTitle = cutText(trimmed(answer.title), L.title);
  const placeholder = modelTitle === '' || modelTitle === '未命名岗位' || modelTitle === 'Untitled';
  const parsed: ParsedJobPosting = {
    title: placeholder ? cutText(context.fallbackTitle.trim(), L.title) || '未命名岗位' : modelTitle,
    company: cutText(trimmed(answer.company), L.company) || cutText(context.fallbackCompany.trim(), L.company),
    city: cutText(trimmed(answer.city), L.city),
    seniority: cutText(trimmed(answer.seniority), L.seniority),
    responsibilities: limitedList(answer.responsibilities, L.items, L.itemChars),
    mustHave: limitedList(answer.mustHave ?? answer.must_have, L.items, L.itemChars),
    niceToHave: limitedList(answer.niceToHave ?? answer.nice_to_have, L.items, L.itemChars),
    keywords: limitedList(answer.keywords, L.keywords, L.keywordChars),
    rawText: cutText(context.rawText, L.rawText),
    url: context.url.trim(),
    source: context.source,
  };
  if (parsed.responsibilities.length === 0 && parsed.mustHave.length === 0) {
    throw new Error(looksLikePosting(context.rawText) ? modelMissedRequirementsMessage : noRequirementsMessage);
  }
  return parsed;
}

export function readStoredParsedPosting(value: unknown): ParsedJobPosting | null {
  if (!isRecord(value)) return null;
  const responsibilities = stringList(value.responsibilities);
  const mustHave = stringList(value.mustHave);
  if (responsibilities.length === 0 && mustHave.length === 0) return null;
  const text = (key: string) => (typeof value[key] === 'string' ? (value[key] as string) : '');
  const source = value.source === 'ncss' || value.source === 'manual' || value.source === 'web' ? value.source : 'manual';
  return {
    title: text('title'),
    company: text('company'),
    city: text('city'),
    seniority: text('seniority'),
    responsibilities,
    mustHave,
    niceToHave: stringList(value.niceToHave),
    keywords: stringList(value.keywords),
    rawText: text('rawText'),
    url: text('url'),
    source,
  };
}

// The listing record a posting was saved with carries the site's own title, company and city.
export function listingHint(job: Pick<JobPosting, 'posting' | 'title' | 'company' | 'city'>, key: 'title' | 'company' | 'city'): string {
  const listed = isRecord(job.posting) ? job.posting[key] : undefined;
  if (typeof listed === 'string' && listed.trim() !== '') return listed.trim();
  return trimmed(job[key]);
}

export function parseContextFor(job: JobPosting, rawText: string): ParseContext {
  return {
    rawText,
    url: trimmed(job.url),
    source: postingSourceOf(job.source),
    fallbackTitle: listingHint(job, 'title') || trimmed(job.title),
    fallbackCompany: listingHint(job, 'company') || trimmed(job.company),
  };
}

export interface JobContext {
  jobId: string;
  title: string;
  company: string;
  city: string;
  salary: string;
  seniority?: string;
  responsibilities?: string[];
  mustHave?: string[];
  niceToHave?: string[];
  keywords?: string[];
  jdText?: string;
}

function contextList(items: string[], limit: number): string[] | undefined {
  const kept = items.map((item) => item.trim()).filter((item) => item !== '').slice(0, limit);
  return kept.length > 0 ? kept : undefined;
}

export function buildJobContext(job: JobPosting): JobContext {
  const parsed = readStoredParsedPosting(job.parsed);
  const pick = (fromParse: string | undefined, fromRecord: unknown) => (fromParse ?? '').trim() || trimmed(fromRecord);
  const context: JobContext = {
    jobId: job.id,
    title: pick(parsed?.title, job.title),
    company: pick(parsed?.company, job.company),
    city: pick(parsed?.city, job.city),
    salary: trimmed(job.salary),
  };
  const seniority = (parsed?.seniority ?? '').trim();
  if (seniority !== '') context.seniority = seniority;
  const lists = {
    responsibilities: contextList(parsed?.responsibilities ?? [], 15),
    mustHave: contextList(parsed?.mustHave ?? [], 15),
    niceToHave: contextList(parsed?.niceToHave ?? [], 10),
    keywords: contextList(parsed?.keywords ?? [], 25),
  };
  for (const [key, list] of Object.entries(lists)) if (list) context[key as keyof typeof lists] = list;
  const rawText = typeof job.rawText === 'string' ? job.rawText : '';
  if (postingBodyQuality(rawText) === 'ok') context.jdText = cutText(rawText.trim(), CONTEXT_TEXT_CHARS);
  return context;
}

export function hasUsableJobContext(context: JobContext | null | undefined): boolean {
  if (!context) return false;
  return (context.mustHave?.length ?? 0) > 0 || (context.responsibilities?.length ?? 0) > 0 || Boolean(context.jdText);
}

// Postings found on the open web through the platform's search: up to four queries from the
// user's keyword and the resume's directions, results read leniently, listing pages and
// duplicates dropped, each kept result scored by the fit score.
import { jobsWebSearch } from '../desktop/client';
import { classifyJobLink } from './jobLinks';
import { jobSites, type JobSitesConfig } from './jobSites';
import { normalizeCity, scorePostingFit, withoutRoleSuffix, type PostingFit } from './postingFit';
import { fnv1aHex } from './postingText';
import type { PostingRecord, Track } from './records';
import type { EngineResume } from './resume';
import { buildResumeDigest, type ResumeDigest } from './resumeEvidence';
import { cutText } from '../lib/cutText';
import { isRecord, trimmed } from './text';
import { assertWebToolSuccess, readWebToolResult, WebSearchError } from './webSearchError';

export const trackSearchWords: Record<Track, string> = { campus: '校园招聘', intern: '实习', social: '招聘' };
export const companyWords = ['公司', '集团', '科技', '研究所', '研究院', '大学', '学院', '医院', '银行', '事务所', '实验室', '工作室'];
export const nonCompanySiteWords = ['就业', '招聘', '人才', '信息网', '门户', '新闻', '论坛', '问答', '百科', '官网'];

const MAX_QUERY_CHARS = 128;
const RESULTS_PER_QUERY = 50;
const EXTRA_TEXT_CHARS = 1200;

export interface WebSearchResult {
  title: string;
  url: string;
  snippet: string;
  summary?: string;
  siteName?: string;
  date?: string;
  authority?: number;
  rerankScore?: number;
}

export type DiscoveredPosting = PostingRecord & PostingFit & { discoveryNote?: string };

export function sanitizeQueryTerm(text: string): string {
  return text
    .replace(/[-+]?(?:site|after|before|lang):\S*/gi, ' ')
    .replace(/["'“”‘’]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

function isoDate(date: Date): string {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

export function buildWebDiscoveryQueries(options: {
  target: string;
  city?: string;
  track?: Track;
  roleHints?: string[];
  maxQueries?: number;
  now?: Date;
  sites?: JobSitesConfig;
}): string[] {
  const target = sanitizeQueryTerm(options.target);
  if (target === '') return [];
  const trackWord = trackSearchWords[options.track ?? 'campus'];
  const city = normalizeCity(options.city);
  const yearAgo = new Date(options.now ?? new Date());
  yearAgo.setFullYear(yearAgo.getFullYear() - 1);
  const dateFilter = `after:${isoDate(yearAgo)}`;
  const exclusions = (options.sites ?? jobSites).excludedJobBoards.map((board) => `-site:${board.domain}`).join(' ');

  const terms = [target];
  const addTerm = (term: string) => {
    if (term !== '' && !terms.includes(term)) terms.push(term);
  };
  addTerm(withoutRoleSuffix(target));
  for (const hint of (options.roleHints ?? []).slice(0, 2)) addTerm(sanitizeQueryTerm(hint));

  const limit = Math.min(4, Math.max(1, options.maxQueries ?? 4));
  const queries: string[] = [];
  for (const term of terms.slice(0, limit)) {
    const variants = [
      [term, trackWord, city, dateFilter, exclusions],
      [term, trackWord, city, exclusions],
      [term, trackWord, exclusions],
      [term, exclusions],
    ].map((parts) => parts.filter((part) => part !== '').join(' '));
    const query = variants.find((variant) => variant.length <= MAX_QUERY_CHARS);
    if (query && !queries.includes(query)) queries.push(query);
  }
  return queries;
}

export function buildWebDiscoveryQuestion(options: { target: string; city?: string; track?: Track }): string {
  const target = sanitizeQueryTerm(options.target);
  if (target === '') return '';
  return [target, normalizeCity(options.city), trackSearchWords[options.track ?? 'campus'], '岗位'].filter((part) => part !== '').join(' ');
}

const TRACKING_PARAMETERS = new Set(['from', 'source', 'spm']);

export function normalizeResultUrl(url: string): string {
  const text = url.trim();
  let parsed: URL;
  try {
    parsed = new URL(text);
  } catch {
    return text;
  }
  const kept = new URLSearchParams();
  for (const [name, value] of parsed.searchParams) {
    const lower = name.toLowerCase();
    if (lower.startsWith('utm_') || lower.startsWith('share_') || TRACKING_PARAMETERS.has(lower)) continue;
    kept.append(name, value);
  }
  const path = parsed.pathname.replace(/\/+$/, '') || '/';
  const query = kept.toString();
  return `${parsed.protocol}//${parsed.host.toLowerCase()}${path}${query ? `?${query}` : ''}`;
}

export function excludeKnownUrls<T extends { url: string }>(items: T[], urls: string[]): T[] {
  const known = new Set(urls.map(normalizeResultUrl));
  return items.filter((item) => !known.has(normalizeResultUrl(item.url)));
}

export function dropOfficialDuplicates<T extends { url: string }>(webItems: T[], siteItems: { url: string }[]): T[] {
  return excludeKnownUrls(webItems, siteItems.map((item) => item.url));
}

export function guessCompanyFromSite(siteName: string | undefined): string {
  const name = (siteName ?? '').trim();
  if (name === '' || nonCompanySiteWords.some((word) => name.includes(word))) return '';
  return companyWords.some((word) => name.includes(word)) ? name : '';
}

export function normalizePublishedDate(text: string | undefined): string {
  const value = (text ?? '').trim();
  const parts = /(\d{4})[-/年.](\d{1,2})[-/月.](\d{1,2})/.exec(value);
  if (parts) return `${parts[1]}-${parts[2]!.padStart(2, '0')}-${parts[3]!.padStart(2, '0')}`;
  if (value === '') return '';
  const time = Date.parse(value);
  return Number.isFinite(time) ? isoDate(new Date(time)) : '';
}

function finiteNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

export function parseWebSearchResults(body: string): WebSearchResult[] {
  let value: unknown;
  try {
    value = JSON.parse(body);
  } catch {
    throw new WebSearchError('empty_response', '响应不是合法的 JSON');
  }
  if (!isRecord(value)) throw new WebSearchError('empty_response', '响应结构不是对象');
  const list = Array.isArray(value.results) ? value.results : isRecord(value.data) && Array.isArray(value.data.results) ? value.data.results : null;
  if (!list) throw new WebSearchError('empty_response', '响应里没有 results 数组');
  const results: WebSearchResult[] = [];
  for (const entry of list) {
    if (!isRecord(entry)) continue;
    const url = trimmed(entry.url);
    if (url === '') continue;
    const result: WebSearchResult = { title: trimmed(entry.title), url, snippet: trimmed(entry.snippet) };
    const optional: [keyof WebSearchResult, string][] = [['summary', 'summary'], ['siteName', 'site_name'], ['date', 'date']];
    for (const [field, key] of optional) {
      const text = trimmed(entry[key]);
      if (text !== '') (result as unknown as Record<string, unknown>)[field] = text;
    }
    const authority = finiteNumber(entry.authority);
    if (authority !== undefined) result.authority = authority;
    const rerankScore = finiteNumber(entry.rerank_score);
    if (rerankScore !== undefined) result.rerankScore = rerankScore;
    results.push(result);
  }
  return results;
}

export function filterWebResults(results: WebSearchResult[], sites: JobSitesConfig = jobSites): { kept: WebSearchResult[]; droppedListings: number; manualCount: number; duplicates: number } {
  const byUrl = new Map<string, WebSearchResult>();
  let droppedListings = 0;
  let duplicates = 0;
  for (const result of results) {
    const kind = classifyJobLink(result.url, sites).kind;
    if (kind === 'invalid' || kind === 'listing') {
      droppedListings++;
      continue;
    }
    const key = normalizeResultUrl(result.url);
    const earlier = byUrl.get(key);
    if (earlier) {
      duplicates++;
      if ((result.rerankScore ?? 0) > (earlier.rerankScore ?? 0)) byUrl.set(key, result);
      continue;
    }
    byUrl.set(key, result);
  }
  const kept = [...byUrl.values()].sort((a, b) => (b.rerankScore ?? 0) - (a.rerankScore ?? 0)).slice(0, RESULTS_PER_QUERY);
  const manualCount = kept.filter((result) => classifyJobLink(result.url, sites).kind === 'manual').length;
  return { kept, droppedListings, manualCount, duplicates };
}

export function toDiscoveredPosting(result: WebSearchResult): PostingRecord & { discoveryNote?: string } {
  const publishedAt = normalizePublishedDate(result.date);
  const note = (result.summary || result.snippet || '').trim();
  return {
    id: `web:${fnv1aHex(normalizeResultUrl(result.url))}`,
    title: cutText(result.title.trim(), 200) || result.siteName || '未命名岗位',
    url: result.url,
    company: guessCompanyFromSite(result.siteName),
    city: '',
    salary: '面议',
    tags: [],
    ...(publishedAt ? { publishedAt } : {}),
    source: 'web',
    sourceLabel: '网络发现',
    official: false,
    ...(note ? { discoveryNote: note } : {}),
  };
}

interface QueryParams {
  keyword: string;
  city: string;
  track: Track;
  sites: JobSitesConfig;
}

export async function runWebDiscoveryQuery(query: string, question: string, digest: ResumeDigest | null, params: QueryParams) {
  const result = readWebToolResult(await jobsWebSearch({ query, count: RESULTS_PER_QUERY, oriQuestion: question }));
  assertWebToolSuccess(result);
  const results = parseWebSearchResults(result.body);
  const { kept, droppedListings, manualCount } = filterWebResults(results, params.sites);
  const items: DiscoveredPosting[] = kept.map((entry) => {
    const key = normalizeResultUrl(entry.url);
    const first = results.find((candidate) => normalizeResultUrl(candidate.url) === key) ?? entry;
    const extraText = cutText([first.snippet, first.summary ?? ''].filter((text) => text !== '').join('\n'), EXTRA_TEXT_CHARS);
    const posting = toDiscoveredPosting(entry);
    return { ...posting, ...scorePostingFit(posting, { profile: digest, target: params.keyword, track: params.track, expectedCity: params.city, extraText }) };
  });
  return { items, droppedListings, manualCount };
}

export interface WebDiscovery {
  items: DiscoveredPosting[];
  queries: string[];
  droppedListings: number;
  manualCount: number;
}

export async function discoverWebPostings(
  params: { keyword: string; city?: string; track?: Track; limit?: number; resume?: EngineResume | null },
  sites: JobSitesConfig = jobSites,
): Promise<WebDiscovery> {
  const empty: WebDiscovery = { items: [], queries: [], droppedListings: 0, manualCount: 0 };
  const keyword = params.keyword.trim();
  if (keyword === '') return empty;
  const digest = params.resume ? buildResumeDigest(params.resume) : null;
  const track = params.track ?? 'campus';
  const city = params.city ?? '';
  const queries = buildWebDiscoveryQueries({ target: keyword, city, track, roleHints: digest?.roleHints ?? [], sites });
  if (queries.length === 0) return empty;
  const question = buildWebDiscoveryQuestion({ target: keyword, city, track });
  const outcomes = await Promise.allSettled(queries.map((query) => runWebDiscoveryQuery(query, question, digest, { keyword, city, track, sites })));
  const succeeded = outcomes.flatMap((outcome) => (outcome.status === 'fulfilled' ? [outcome.value] : []));
  if (succeeded.length === 0) {
    const failure = outcomes.find((outcome): outcome is PromiseRejectedResult => outcome.status === 'rejected');
    throw failure ? failure.reason : new WebSearchError('empty_response');
  }
  const seen = new Set<string>();
  const merged: DiscoveredPosting[] = [];
  for (const outcome of succeeded) {
    for (const item of outcome.items) {
      const key = normalizeResultUrl(item.url);
      if (seen.has(key)) continue;
      seen.add(key);
      merged.push(item);
    }
  }
  merged.sort((a, b) => b.fit - a.fit);
  const limit = Math.min(300, Math.max(1, Math.floor(params.limit ?? 300)));
  return {
    items: merged.slice(0, limit),
    queries,
    droppedListings: succeeded.reduce((sum, outcome) => sum + outcome.droppedListings, 0),
    manualCount: succeeded.reduce((sum, outcome) => sum + outcome.manualCount, 0),
  };
}

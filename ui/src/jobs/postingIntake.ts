// The engine's entry points for bringing postings in (the site search with fit ranking, a
// pasted announcement, a search result kept with an immediate parse) and the thin library
// operations the views call. Library reads and deletes reject with the host's message, so a
// view never shows an unreadable library as an empty one or a failed delete as done.
import { jobsDeleteJob, jobsDeleteJobs, jobsFetchNcssOrFail, jobsGetJob, jobsListLibraryOrFail, jobsSavePostings, jobsSaveRawText } from '../desktop/client';
import { errorText } from '../lib/errorText';
import { searchOfficialJobs, type FetcherReply, type OfficialFetcher, type OfficialPosting } from './officialJobs';
import { parseJobPosting, type ParseOptions } from './parseJob';
import { buildSiteQueries, scorePostingFit, type PostingFit } from './postingFit';
import { buildManualPosting, checkPastedPosting } from './postingText';
import type { JobPosting, PostingRecord, Track } from './records';
import type { EngineResume } from './resume';
import { buildResumeDigest, type ResumeDigest } from './resumeEvidence';
import { asError, isRecord } from './text';

export function resumeDigestOf(resume: EngineResume | null | undefined): ResumeDigest {
  return buildResumeDigest(resume);
}

// The host's site fetch; its failure (a refused address, a time-out, a body too large) is
// thrown with the host's message instead of reading as an empty reply.
export const desktopOfficialFetcher: OfficialFetcher = async (url) => {
  let reply: unknown;
  try {
    reply = await jobsFetchNcssOrFail(url);
  } catch (failure) {
    throw new Error(errorText(failure));
  }
  const record = isRecord(reply) ? reply : {};
  const result: FetcherReply = {
    status: typeof record.status === 'number' ? record.status : 0,
    body: typeof record.body === 'string' ? record.body : '',
    contentType: typeof record.contentType === 'string' ? record.contentType : null,
  };
  return result;
};

export interface SearchParams {
  keyword: string;
  city?: string;
  track?: Track;
  limit?: number;
  resume?: EngineResume | null;
}

export type ScoredOfficialPosting = OfficialPosting & PostingFit;

export async function searchOfficialPostings(params: SearchParams, fetcher: OfficialFetcher = desktopOfficialFetcher): Promise<{ items: ScoredOfficialPosting[]; queries: string[] }> {
  const keyword = params.keyword.trim();
  if (keyword === '') throw new Error('请填写目标岗位关键词');
  const digest = params.resume ? buildResumeDigest(params.resume) : null;
  const track = params.track ?? 'campus';
  const city = params.city ?? '';
  const limit = Math.min(100, Math.max(1, Math.trunc(params.limit ?? 100) || 1));
  const queries = buildSiteQueries(keyword, city, { profile: digest });
  const records = await searchOfficialJobs(fetcher, keyword, city, { track: track === 'intern' ? 'intern' : 'campus', limit, queries });
  const items = records
    .map((record) => ({ ...record, ...scorePostingFit(record, { profile: digest, target: keyword, track, expectedCity: city }) }))
    .sort((a, b) => (b.fit ?? 0) - (a.fit ?? 0));
  return { items, queries };
}

export interface PasteParams {
  text: string;
  title?: string;
  company?: string;
  city?: string;
  url?: string;
  target?: string;
  resume?: EngineResume | null;
  // The stored text the user agreed to replace; null replaces whatever text the posting has.
  expectedRawText?: string | null;
}

export async function savePastedPosting(params: PasteParams): Promise<PostingRecord & PostingFit> {
  const check = checkPastedPosting(params.text);
  if (!check.ok) throw new Error(check.warning);
  const base = buildManualPosting({ text: params.text, title: params.title ?? '', company: params.company ?? '', city: params.city ?? '', url: params.url ?? '' });
  const digest = params.resume ? buildResumeDigest(params.resume) : null;
  const record = { ...base, ...scorePostingFit(base, { profile: digest, target: params.target ?? '', expectedCity: params.city ?? '' }) };
  try {
    await jobsSavePostings([record]);
    await jobsSaveRawText(record.id, params.text.trim(), params.expectedRawText ?? null);
  } catch (failure) {
    throw asError(failure);
  }
  return record;
}

export async function getPosting(id: string): Promise<JobPosting | null> {
  const posting = await jobsGetJob(id);
  return isRecord(posting) ? (posting as unknown as JobPosting) : null;
}

export async function addPostingToLibrary(posting: PostingRecord, options: ParseOptions = {}): Promise<{ saved: number; parsed: boolean; parseError?: string }> {
  options.onStep?.('reading');
  let saved: unknown;
  try {
    saved = await jobsSavePostings([posting]);
  } catch (failure) {
    throw asError(failure);
  }
  const count = typeof saved === 'number' ? saved : 0;
  const stored = await getPosting(posting.id);
  if (!stored) return { saved: count, parsed: false };
  try {
    await parseJobPosting(stored, options);
    return { saved: count, parsed: true };
  } catch (failure) {
    return { saved: count, parsed: false, parseError: errorText(failure) };
  }
}

export interface JobsLibraryPage {
  items: JobPosting[];
  total: number;
}

export async function listLibraryPostings(filters: Record<string, unknown> = {}): Promise<JobsLibraryPage> {
  let page: unknown;
  try {
    page = await jobsListLibraryOrFail(filters);
  } catch (failure) {
    throw asError(failure);
  }
  const record = isRecord(page) ? page : {};
  return {
    items: Array.isArray(record.items) ? (record.items.filter(isRecord) as unknown as JobPosting[]) : [],
    total: typeof record.total === 'number' ? record.total : 0,
  };
}

export async function deletePostings(ids: string[]): Promise<number> {
  if (ids.length === 0) return 0;
  try {
    return await jobsDeleteJobs(ids);
  } catch (failure) {
    throw asError(failure);
  }
}

export async function deletePosting(id: string): Promise<boolean> {
  try {
    return await jobsDeleteJob(id);
  } catch (failure) {
    throw asError(failure);
  }
}

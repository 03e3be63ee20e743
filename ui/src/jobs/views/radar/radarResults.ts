// What the Radar shows of its two result lists: the filter, the sort, whether a result is already
// in the library, and the wording of a failed web discovery.
import type { JobPosting, PostingRecord } from '../../records';
import { WebSearchError } from '../../webSearchError';

// A search result as the site search and web discovery build it, fit fields included.
export type RadarResult = PostingRecord & {
  fit?: number;
  fitReason?: string;
  discoveryNote?: string;
  degree?: string;
  major?: string;
  headCount?: string;
};

export type ResultSource = 'all' | 'web' | 'ncss';
export type ResultSort = 'fit' | 'latest';

export interface ResultFilters {
  text: string;
  source: ResultSource;
  sort: ResultSort;
}

export const initialResultFilters: ResultFilters = { text: '', source: 'all', sort: 'fit' };

export function filtersActive(filters: ResultFilters): boolean {
  return filters.source !== 'all' || filters.text.trim() !== '' || filters.sort !== 'fit';
}

const collator = new Intl.Collator();

export function filterAndSortResults<T extends RadarResult>(items: T[], filters: Pick<ResultFilters, 'text' | 'sort'>): T[] {
  const needle = filters.text.trim().toLowerCase();
  const kept = needle
    ? items.filter((item) => [item.title, item.company, item.discoveryNote ?? '', item.fitReason ?? ''].join(' ').toLowerCase().includes(needle))
    : [...items];
  if (filters.sort === 'latest') return kept.sort((a, b) => collator.compare(b.publishedAt ?? '', a.publishedAt ?? ''));
  return kept.sort((a, b) => (b.fit ?? 0) - (a.fit ?? 0));
}

export function isInLibrary(id: string, library: Pick<JobPosting, 'id'>[], addedIds: readonly string[]): boolean {
  return addedIds.includes(id) || library.some((posting) => posting.id === id);
}

// The code a failed web discovery is worded by; a failure without one reads as a network failure.
export function webErrorCodeOf(failure: unknown): string {
  return failure instanceof WebSearchError ? failure.code : 'network';
}

// Codes the view has no wording for fall back to the network text rather than a raw key.
const webErrorCodes = new Set([
  'timeout',
  'network',
  'response_too_large',
  'bad_request',
  'unauthorized',
  'insufficient_balance',
  'forbidden',
  'not_found',
  'request_timeout',
  'payload_too_large',
  'rate_limited',
  'server',
  'empty_response',
]);

export function webErrorTextKey(code: string): string {
  if (code === 'not_configured') return 'jobs.search.webNotConfigured';
  return `jobs.search.webErrors.${webErrorCodes.has(code) ? code : 'network'}`;
}

// The preview header's second line: company, city and salary without the empty ones.
export function previewSubtitle(item: Pick<RadarResult, 'company' | 'city' | 'salary'>): string {
  return [item.company, item.city, item.salary].filter((part) => part && part.trim() !== '').join(' · ');
}

// The postings records the jobs engine reads from the host and builds for it.

export type PostingSource = 'ncss' | 'web' | 'manual';

// A stored posting as jobs_get_job and jobs_list_library answer it.
export interface JobPosting {
  id: string;
  title: string;
  url: string;
  company: string;
  city: string;
  salary: string;
  source: string;
  sourceLabel: string;
  official: boolean;
  posting: unknown;
  parsed: unknown;
  rawText: string;
  createdAtEpochMs?: number;
  updatedAtEpochMs?: number;
}

export interface ParsedJobPosting {
  title: string;
  company: string;
  city: string;
  seniority: string;
  responsibilities: string[];
  mustHave: string[];
  niceToHave: string[];
  keywords: string[];
  rawText: string;
  url: string;
  source: PostingSource;
}

// A posting record as the interface builds it for jobs_save_postings and the result lists.
export interface PostingRecord {
  id: string;
  title: string;
  url: string;
  company: string;
  city: string;
  salary: string;
  tags: string[];
  source: PostingSource;
  sourceLabel: string;
  official: boolean;
  publishedAt?: string;
  [key: string]: unknown;
}

export type Track = 'campus' | 'intern' | 'social';

export function postingSourceOf(source: unknown): PostingSource {
  return source === 'ncss' || source === 'web' ? source : 'manual';
}

// What the batch page lists and reports: postings a tailored resume can be written for, the
// filter over them, and the outcome of a run.
import { buildJobContext, hasUsableJobContext, type JobContext } from '../../jobs/postingParse';
import type { JobPosting } from '../../jobs/records';
import type { GenerationTracker } from '../../desktop/useGenerationSteps';

export interface ListedPosting {
  posting: JobPosting;
  context: JobContext;
  label: string;
}

export type BatchJobState =
  | { status: 'pending'; tracker: GenerationTracker }
  | { status: 'running'; tracker: GenerationTracker }
  | { status: 'done'; documentId: string; tracker: GenerationTracker }
  | { status: 'failed'; message: string; tracker: GenerationTracker };

export const postingLabel = (context: Pick<JobContext, 'title' | 'company' | 'city'>): string =>
  [context.title, context.company, context.city].filter((part) => part.trim() !== '').join(' · ');

// Only postings with a description, duties or must-haves can be tailored to.
export function usablePostings(postings: readonly JobPosting[]): ListedPosting[] {
  return postings.flatMap((posting) => {
    const context = buildJobContext(posting);
    return hasUsableJobContext(context) ? [{ posting, context, label: postingLabel(context) }] : [];
  });
}

export function filterPostings(listed: readonly ListedPosting[], filter: string): ListedPosting[] {
  const needle = filter.trim().toLowerCase();
  return needle ? listed.filter((entry) => entry.label.toLowerCase().includes(needle)) : [...listed];
}

export const batchFactSource = (context: JobContext): 'description' | 'parsed' => (context.jdText ? 'description' : 'parsed');

export interface BatchOutcome {
  done: number;
  failed: number;
  failures: { title: string; message: string }[];
}

export function batchOutcome(run: readonly ListedPosting[], states: Readonly<Record<string, BatchJobState>>): BatchOutcome {
  const outcome: BatchOutcome = { done: 0, failed: 0, failures: [] };
  for (const entry of run) {
    const state = states[entry.posting.id];
    if (state?.status === 'done') outcome.done += 1;
    if (state?.status === 'failed') {
      outcome.failed += 1;
      outcome.failures.push({ title: entry.context.title || entry.label, message: state.message });
    }
  }
  return outcome;
}

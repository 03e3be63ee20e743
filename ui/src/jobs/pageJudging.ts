// Judging a fetched page away from the interface's thread: reading a page of several megabytes
// takes long enough to freeze the window, so a worker does it. Where no worker can run (the
// tests' DOM, or a worker that fails to start) the page is judged here instead.
import type { JobSitesConfig } from './jobSites';
import { JdFetchError, judgeFetchedPage, type FetchedPage } from './pageText';

// What crosses the worker boundary: an error loses its class on the way, so a refusal travels
// as its fields.
export type PageJudgement =
  | { accepted: true; title: string; text: string }
  | { accepted: false; message: string; manualOnly: boolean; loginUrl?: string };

export interface PageJudgingRequest {
  page: FetchedPage;
  sites: JobSitesConfig;
}

export function judgePage({ page, sites }: PageJudgingRequest): PageJudgement {
  try {
    return { accepted: true, ...judgeFetchedPage(page, sites) };
  } catch (error) {
    if (!(error instanceof JdFetchError)) throw error;
    return { accepted: false, message: error.message, manualOnly: error.manualOnly, ...(error.loginUrl ? { loginUrl: error.loginUrl } : {}) };
  }
}

function resultOf(judgement: PageJudgement): { title: string; text: string } {
  if (judgement.accepted) return { title: judgement.title, text: judgement.text };
  throw new JdFetchError(judgement.message, { manualOnly: judgement.manualOnly, ...(judgement.loginUrl ? { loginUrl: judgement.loginUrl } : {}) });
}

function judgeInWorker(request: PageJudgingRequest): Promise<PageJudgement | null> {
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL('./pageJudge.worker.ts', import.meta.url), { type: 'module' });
    } catch {
      resolve(null);
      return;
    }
    worker.onmessage = (event: MessageEvent<PageJudgement | null>) => {
      worker.terminate();
      resolve(event.data);
    };
    worker.onerror = () => {
      worker.terminate();
      resolve(null);
    };
    worker.postMessage(request);
  });
}

export async function judgeFetchedPageAside(page: FetchedPage, sites: JobSitesConfig): Promise<{ title: string; text: string }> {
  const request = { page, sites };
  const judged = typeof Worker === 'undefined' ? null : await judgeInWorker(request);
  return resultOf(judged ?? judgePage(request));
}

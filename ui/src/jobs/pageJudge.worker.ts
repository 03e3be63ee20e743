// The worker that judges one fetched page and answers with the judgement; a failure other than
// a refusal answers null, and the page is then judged on the interface's thread.
import { judgePage, type PageJudgingRequest } from './pageJudging';

const scope = globalThis as unknown as { onmessage: ((event: MessageEvent<PageJudgingRequest>) => void) | null; postMessage(message: unknown): void };

scope.onmessage = (event) => {
  try {
    scope.postMessage(judgePage(event.data));
  } catch {
    scope.postMessage(null);
  }
};

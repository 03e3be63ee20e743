// Builds "desktop://ai-stream" payloads for tests, with every member present as the host writes them.
import type { AiStreamEvent } from '../desktop/aiStream';

export function aiStreamEvent(requestId: string, kind: AiStreamEvent['kind'], fields: Partial<AiStreamEvent> = {}): AiStreamEvent {
  return {
    requestId,
    provider: 'vendrasi',
    model: 'vendrasi',
    kind,
    startedAtEpochMs: 1000,
    emittedAtEpochMs: 2000,
    finishedAtEpochMs: null,
    chunkIndex: null,
    deltaText: null,
    accumulatedText: null,
    accumulatedThinking: null,
    errorMessage: null,
    toolCall: null,
    ...fields,
  };
}

// The interface's side of the host's AI streams. A stream command answers at once; its text
// follows as "desktop://ai-stream" events tagged with the request id. The calls here turn one
// such command into one promise: they subscribe before invoking (so no early event is missed),
// keep only their own request's events and settle exactly once.
import { listenDesktopEvent } from './bridge';
import { warnFallback } from './callStyles';
import { cancelAiStream, jobsRunJsonStream, parseMarkdownResumeStream, startAiPromptStream } from './client';
import { modelNoStructuredBodyText } from './hostCallTexts';

export const AI_STREAM_EVENT = 'desktop://ai-stream';
// Every AI request of the interface goes to the platform relay, which stands as provider and model.
export const RELAY_MODEL_ID = 'vendrasi';

export const OUTPUT_LANGUAGES: ReadonlyArray<{ code: string; label: string }> = [
  { code: 'en', label: 'English' },
  { code: 'zh', label: '中文' },
  { code: 'ja', label: '日本語' },
  { code: 'ko', label: '한국어' },
  { code: 'fr', label: 'Français' },
  { code: 'de', label: 'Deutsch' },
  { code: 'es', label: 'Español' },
  { code: 'pt', label: 'Português' },
  { code: 'ru', label: 'Русский' },
  { code: 'ar', label: 'العربية' },
];

export type AiStreamEventKind = 'started' | 'delta' | 'delta_thinking' | 'completed' | 'error' | 'tool';
export type AiToolCallState = 'input-streaming' | 'output-available' | 'output-error';

export interface AiToolCall {
  toolCallId: string;
  toolName: string;
  state: AiToolCallState;
  input: unknown;
  output: unknown;
  errorText: string | null;
}

export interface AiStreamEvent {
  requestId: string;
  provider: string;
  model: string;
  kind: AiStreamEventKind;
  startedAtEpochMs: number;
  emittedAtEpochMs: number;
  finishedAtEpochMs: number | null;
  chunkIndex: number | null;
  deltaText: string | null;
  accumulatedText: string | null;
  accumulatedThinking: string | null;
  errorMessage: string | null;
  toolCall: AiToolCall | null;
}

export type AiStreamStatus = 'idle' | 'running' | 'completed' | 'error';

export interface AiStreamState {
  requestId: string;
  status: AiStreamStatus;
  text: string;
  thinking: string;
  toolCalls: AiToolCall[];
  provider?: string;
  model?: string;
  startedAt?: number;
  finishedAt?: number;
  error?: string;
}

export const createStreamState = (): AiStreamState => ({ requestId: '', status: 'idle', text: '', thinking: '', toolCalls: [] });

const DESKTOP_STREAM_FAILED = 'Desktop AI stream failed.';
const AI_STREAM_FAILED = 'AI stream failed.';
const LISTENER_DISPOSED = 'AI stream listener was disposed.';

export async function listenAiStream(handler: (event: AiStreamEvent) => void): Promise<() => void> {
  try {
    return await listenDesktopEvent<AiStreamEvent>(AI_STREAM_EVENT, (event) => handler(event.payload));
  } catch (cause) {
    warnFallback(AI_STREAM_EVENT, cause);
    throw new Error('Unable to listen to desktop AI stream events.', { cause });
  }
}

function randomId(): string | undefined {
  const source = globalThis.crypto as Crypto | undefined;
  return typeof source?.randomUUID === 'function' ? source.randomUUID() : undefined;
}

export function makeRequestId(prefix: string): string {
  return `${prefix}-${randomId() ?? Date.now()}`;
}

export function nextAccumulatedText(event: AiStreamEvent, previous: string): string {
  if (typeof event.accumulatedText === 'string') return event.accumulatedText;
  if (event.kind === 'delta' && event.deltaText) return previous + event.deltaText;
  return previous;
}

const asError = (failure: unknown): Error => (failure instanceof Error ? failure : new Error(String(failure)));

// One subscription that settles one promise once: whatever settles it unlistens first, and an
// unlisten that arrives after settling is released at once.
function settleOnce<T>() {
  let settled = false;
  let unlisten: (() => void) | undefined;
  let resolvePromise!: (value: T) => void;
  let rejectPromise!: (failure: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => {
    resolvePromise = resolve;
    rejectPromise = reject;
  });
  const release = () => {
    const current = unlisten;
    unlisten = undefined;
    current?.();
  };
  const finish = (action: () => void) => {
    if (settled) return;
    settled = true;
    release();
    action();
  };
  return {
    promise,
    isSettled: () => settled,
    resolve: (value: T) => finish(() => resolvePromise(value)),
    reject: (failure: unknown) => finish(() => rejectPromise(failure)),
    // Hands over the subscription; false when the call already settled (it is released then).
    adopt(stop: () => void): boolean {
      if (settled) {
        stop();
        return false;
      }
      unlisten = stop;
      return true;
    },
  };
}

export interface DesktopStreamOptions {
  requestIdPrefix?: string;
  onEvent?: (event: AiStreamEvent) => void;
}

export async function runDesktopStream(start: (requestId: string) => Promise<unknown>, options: DesktopStreamOptions = {}): Promise<string> {
  const uuid = randomId() ?? String(Date.now());
  const requestId = options.requestIdPrefix ? `${options.requestIdPrefix}-${uuid}` : uuid;
  const call = settleOnce<string>();
  listenAiStream((event) => {
    if (event.requestId !== requestId || call.isSettled()) return;
    options.onEvent?.(event);
    if (event.kind === 'completed') call.resolve(event.accumulatedText ?? '');
    else if (event.kind === 'error') call.reject(new Error(event.errorMessage || DESKTOP_STREAM_FAILED));
  }).then(
    (stop) => {
      if (!call.adopt(stop)) return;
      start(requestId).then(undefined, (failure) => call.reject(failure));
    },
    (failure) => call.reject(failure),
  );
  return call.promise;
}

// A stream whose signal, when it aborts, stops it on the host.
export interface StoppableStreamOptions extends DesktopStreamOptions {
  signal?: AbortSignal;
}

// Asks the host to stop a stream when the signal aborts, so the model stops running (and
// costing). The host stops only a stream it runs, so the cancel waits for the start's answer; a
// start that failed left nothing to stop. A signal aborted before the start refuses it.
function stopOnAbort(signal: AbortSignal | undefined) {
  let requestId = '';
  let started: Promise<unknown> | null = null;
  const cancel = () => {
    started?.then(
      () => cancelAiStream(requestId).catch((error: unknown) => console.warn('Failed to cancel the AI stream:', error)),
      () => undefined,
    );
  };
  signal?.addEventListener('abort', cancel, { once: true });
  return {
    start(id: string, begin: () => Promise<unknown>): Promise<unknown> {
      if (signal?.aborted) return Promise.reject(new Error(LISTENER_DISPOSED));
      requestId = id;
      started = begin();
      return started;
    },
    release: () => signal?.removeEventListener('abort', cancel),
  };
}

// Aborting stops the stream on the host; the call still settles only when the stream has ended,
// with its end or its error.
export async function parseMarkdownResumeViaStream(input: Record<string, unknown>, options: StoppableStreamOptions = {}): Promise<unknown> {
  const stopper = stopOnAbort(options.signal);
  try {
    const text = await runDesktopStream((id) => stopper.start(id, () => parseMarkdownResumeStream({ ...input, requestId: id })), options);
    return JSON.parse(text);
  } finally {
    stopper.release();
  }
}


// Aborting stops the stream on the host, as the markdown parse does.
export async function runJobsJsonStream(input: Record<string, unknown>, options: StoppableStreamOptions = {}): Promise<string> {
  const stopper = stopOnAbort(options.signal);
  try {
    const text = await runDesktopStream((id) => stopper.start(id, () => jobsRunJsonStream({ ...input, requestId: id })), options);
    if (text.trim() === '') throw new Error(modelNoStructuredBodyText());
    return text;
  } finally {
    stopper.release();
  }
}

export interface AiPromptStreamOptions {
  signal?: AbortSignal;
  onEvent?: (event: AiStreamEvent) => void;
}

// One prompt stream under a known request id, started by `start` once the listener is in place.
function promptStream(requestId: string, start: () => Promise<unknown>, options: AiPromptStreamOptions): Promise<string> {
  const { signal } = options;
  if (signal?.aborted) return Promise.reject(new Error(LISTENER_DISPOSED));
  const call = settleOnce<string>();
  const onAbort = () => call.reject(new Error(LISTENER_DISPOSED));
  signal?.addEventListener('abort', onAbort, { once: true });
  call.promise.then(
    () => signal?.removeEventListener('abort', onAbort),
    () => signal?.removeEventListener('abort', onAbort),
  );
  let text = '';
  listenAiStream((event) => {
    if (event.requestId !== requestId || call.isSettled()) return;
    text = nextAccumulatedText(event, text);
    options.onEvent?.(event);
    if (event.kind === 'completed') call.resolve(event.accumulatedText ?? text);
    else if (event.kind === 'error') call.reject(new Error(event.errorMessage || AI_STREAM_FAILED));
  }).then(
    (stop) => {
      if (!call.adopt(stop)) return;
      start().then(undefined, (failure) => call.reject(asError(failure)));
    },
    (failure) => call.reject(asError(failure)),
  );
  return call.promise;
}

// Aborting only stops listening: the stream runs on to its end on the host.
export async function runAiPromptStream(input: Record<string, unknown> & { requestId?: string }, options: AiPromptStreamOptions = {}): Promise<string> {
  const requestId = input.requestId || makeRequestId('desktop-ai');
  return promptStream(requestId, () => startAiPromptStream({ ...input, requestId }), options);
}

// Aborting stops the stream on the host; the call still settles only when the stream has ended,
// with its end or its error.
export async function runStoppablePromptStream(input: Record<string, unknown> & { requestId?: string }, options: AiPromptStreamOptions = {}): Promise<string> {
  const requestId = input.requestId || makeRequestId('desktop-ai');
  const stopper = stopOnAbort(options.signal);
  try {
    return await promptStream(requestId, () => stopper.start(requestId, () => startAiPromptStream({ ...input, requestId })), { onEvent: options.onEvent });
  } finally {
    stopper.release();
  }
}

export interface RelayAiSettings {
  provider: string;
  model: string;
  resumeImportVisionModel: string;
}

export async function getRelayAiSettings(): Promise<RelayAiSettings> {
  return { provider: RELAY_MODEL_ID, model: RELAY_MODEL_ID, resumeImportVisionModel: RELAY_MODEL_ID };
}

function mergeToolCall(calls: AiToolCall[], update: AiToolCall): AiToolCall[] {
  const index = calls.findIndex((call) => call.toolCallId === update.toolCallId);
  if (index < 0) return [...calls, update];
  return calls.map((call, position) => (position === index ? { ...call, ...update } : call));
}

export function reduceStreamEvent(state: AiStreamState, event: AiStreamEvent): AiStreamState {
  if (event.kind === 'started' && event.requestId !== state.requestId) {
    return {
      requestId: event.requestId,
      status: 'running',
      text: '',
      thinking: state.thinking,
      toolCalls: state.toolCalls,
      provider: event.provider,
      model: event.model,
      startedAt: event.startedAtEpochMs,
    };
  }
  if (state.requestId && state.requestId !== event.requestId) return state;
  if (state.requestId && (state.status === 'completed' || state.status === 'error')) return state;

  const next: AiStreamState = {
    ...state,
    requestId: event.requestId,
    provider: event.provider,
    model: event.model,
    startedAt: state.startedAt ?? event.startedAtEpochMs,
    status: event.kind === 'error' ? 'error' : 'running',
  };
  if (typeof event.accumulatedText === 'string') next.text = event.accumulatedText;
  else if (event.kind === 'delta' && event.deltaText) next.text = state.text + event.deltaText;
  if (typeof event.accumulatedThinking === 'string') next.thinking = event.accumulatedThinking;
  else if (event.kind === 'delta_thinking' && event.deltaText) next.thinking = state.thinking + event.deltaText;
  if (event.kind === 'tool' && event.toolCall) next.toolCalls = mergeToolCall(state.toolCalls, event.toolCall);
  const finishedAt = event.finishedAtEpochMs ?? event.emittedAtEpochMs;
  if (event.kind === 'error') {
    next.error = event.errorMessage || AI_STREAM_FAILED;
    next.finishedAt = finishedAt;
  } else if (event.kind === 'completed') {
    next.status = 'completed';
    next.finishedAt = finishedAt;
  }
  return next;
}

// The three jobs tasks reach the model only through runJobsJson, which reads the answer as JSON
// the way models actually write it and applies the task's lenient schema.
import i18next from 'i18next';
import { holdsContent, readModelAnswer, UnreadableAnswerError } from '../ai/modelAnswer';
import { runJobsJsonStream, type AiStreamEvent } from '../desktop/aiStream';
import { jobsRunJson } from '../desktop/client';
import type { ModelSchema } from './modelSchema';
import { asError } from './text';
import { cutWithEllipsis } from '../lib/cutText';

const PREVIEW_CHARS = 600;
// The host's own failures for an answer without a readable JSON object.
const HOST_JSON_REFUSAL = /^(?:response did not contain a (?:closing )?JSON object|failed to parse JSON object from completion text: )/;

// Reads the answer through the one reader, then applies the task's lenient schema; a result the
// schema fills with nothing but defaults is no answer.
export function readModelJson<T>(text: string, schema: ModelSchema<T>): T {
  const reading = readModelAnswer(text, {
    container: 'object',
    read(value) {
      const result = schema.parse(value);
      return holdsContent(result) ? result : null;
    },
  });
  if (reading.ok) return reading.value;
  if (reading.failure === 'empty' || reading.failure === 'nothingRead') throw new UnreadableAnswerError(reading.failure);
  const preview = cutWithEllipsis(text, PREVIEW_CHARS);
  // The beginning of what the model sent lets the user see why it could not be read.
  throw new Error(i18next.t('jobs.errors.notJson', { characters: text.length, preview }));
}

export type JobsStep = 'reading' | 'parsing' | 'evidence' | 'generating' | 'validating';

export interface JobsRunOptions {
  onStep?: (step: JobsStep) => void;
  // When given, the answer is streamed and every event of the request is passed on.
  onEvent?: (event: AiStreamEvent) => void;
  requestIdPrefix?: string;
  // Stops a streamed answer on the host when it aborts.
  signal?: AbortSignal;
}

export type JobsScope = 'jobs.parse' | 'jobs.match' | 'jobs.tailor';

export async function runJobsJson<T>(
  scope: JobsScope,
  schema: ModelSchema<T>,
  systemPrompt: string,
  userPrompt: string,
  maxTokens: number,
  options: JobsRunOptions = {},
): Promise<T> {
  options.onStep?.('generating');
  const input = { scope, system: systemPrompt, prompt: userPrompt, maxTokens };
  if (!options.onEvent) {
    const answer = await jobsRunJson(input).catch((failure: unknown) => {
      throw asError(failure);
    });
    return readModelJson(JSON.stringify(answer), schema);
  }
  const { onEvent } = options;
  let received = '';
  const text = await runJobsJsonStream(input, {
    onEvent(event) {
      if (event.kind === 'delta' && typeof event.accumulatedText === 'string') received = event.accumulatedText;
      onEvent(event);
    },
    ...(options.signal ? { signal: options.signal } : {}),
    ...(options.requestIdPrefix ? { requestIdPrefix: options.requestIdPrefix } : {}),
  }).catch((failure: unknown) => {
    // The host refuses a jobs answer holding no JSON object in words of its own, untranslated:
    // the answer it streamed is read here instead, so the user reads why in their language.
    const error = asError(failure);
    if (HOST_JSON_REFUSAL.test(error.message) && received.trim() !== '') readModelJson(received, schema);
    throw error;
  });
  return readModelJson(text, schema);
}

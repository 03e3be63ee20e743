// Reads a model's answer as JSON the way models actually write it (a fence anywhere, prose
// around the object, unescaped quotes, trailing commas), then applies the task's lenient schema.
// The three jobs tasks reach the model only through runJobsJson.
import { jsonrepair } from 'jsonrepair';
import { runJobsJsonStream, type AiStreamEvent } from '../desktop/aiStream';
import { jobsRunJson } from '../desktop/client';
import type { ModelSchema } from './modelSchema';
import { asError, isRecord } from './text';
import { cutWithEllipsis } from '../lib/cutText';

const PREVIEW_CHARS = 600;

function parsedOrUndefined(source: () => string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(source()) };
  } catch {
    return { ok: false };
  }
}

const fencedBlock = /```(?:json)?\s*\n?([\s\S]*?)\n?\s*```/;

export function stripCodeFence(text: string): string {
  const match = fencedBlock.exec(text);
  return match ? match[1]!.trim() : text;
}

function closesString(text: string, after: number): boolean {
  for (let index = after; index < text.length; index++) {
    const char = text[index]!;
    if (char === ' ' || char === '\t' || char === '\n' || char === '\r') continue;
    return char === ',' || char === '}' || char === ']' || char === ':';
  }
  return true;
}

// A quote inside a string closes it only before a delimiter; any other quote is escaped, so a
// quoted word inside a value stays in the value.
export function repairJsonQuotes(text: string): string {
  let out = '';
  let inString = false;
  for (let index = 0; index < text.length; index++) {
    const char = text[index]!;
    if (!inString) {
      if (char === '"') inString = true;
      out += char;
    } else if (char === '\\') {
      out += char + (text[index + 1] ?? '');
      index++;
    } else if (char === '"') {
      if (closesString(text, index + 1)) {
        inString = false;
        out += char;
      } else {
        out += '\\"';
      }
    } else {
      out += char;
    }
  }
  return out;
}

export function readModelJson<T>(text: string, schema: ModelSchema<T>): T {
  const candidate = stripCodeFence(text.trim());
  const quoted = () => repairJsonQuotes(candidate);
  // After the first, an attempt counts only when it yields an object: the repair library turns
  // plain prose into a JSON string (or a list of strings), which would hide a refusal or a
  // chatty answer behind an empty result instead of showing it.
  const repairs: (() => string)[] = [quoted, () => jsonrepair(quoted())];
  const open = candidate.indexOf('{');
  const close = candidate.lastIndexOf('}');
  if (open >= 0 && close > open) {
    const cutQuoted = () => repairJsonQuotes(candidate.slice(open, close + 1));
    repairs.push(cutQuoted, () => jsonrepair(cutQuoted()));
  }
  const first = parsedOrUndefined(() => candidate);
  if (first.ok) return schema.parse(first.value);
  for (const repair of repairs) {
    const attempt = parsedOrUndefined(repair);
    if (attempt.ok && isRecord(attempt.value)) return schema.parse(attempt.value);
  }
  const preview = cutWithEllipsis(text, PREVIEW_CHARS);
  throw new Error(`模型没有按要求返回 JSON（原始输出 ${text.length} 字符，开头如下），请重试或换一个模型：\n${preview}`);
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
  const text = await runJobsJsonStream(input, {
    onEvent: options.onEvent,
    ...(options.signal ? { signal: options.signal } : {}),
    ...(options.requestIdPrefix ? { requestIdPrefix: options.requestIdPrefix } : {}),
  }).catch((failure: unknown) => {
    throw asError(failure);
  });
  return readModelJson(text, schema);
}

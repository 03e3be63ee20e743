// The one reader of model answers. It finds the answer's structured part (a block between the
// flow's markers, a fenced block, the bare answer, or the span of its outermost brackets), checks
// that it is the container the flow asked for, and lets the flow read its fields. Anything short
// of a usable result is a worded failure: a flow never turns an answer it could not read into an
// empty or perfect result.
import i18next from 'i18next';
import { jsonrepair } from 'jsonrepair';

export type AnswerFailure = 'empty' | 'unstructured' | 'cutOff' | 'wrongShape' | 'nothingRead';

export interface AnswerExpectation<T> {
  container: 'object' | 'array';
  // The fixed markers the prompt asks the model to put around the block.
  markers?: { start: string; end: string };
  // A flow that can use part of an answer gets one cut off closed up and marked as cut off, so
  // that it can say what is missing before anything is kept.
  closesCutOff?: boolean;
  // The flow's reading of the block: null when it holds nothing the flow can use.
  read(value: unknown): T | null;
}

export type AnswerReading<T> = { ok: true; value: T; prose: string; cutOff?: true } | { ok: false; failure: AnswerFailure; prose: string };

interface Candidate {
  text: string;
  prose: string;
}

const FENCE = /```[ \t]*(?:json)?[ \t]*\r?\n?([\s\S]*?)```/i;
const OPEN_FENCE = /```[ \t]*(?:json)?[ \t]*\r?\n?([\s\S]*)$/i;

function isContainer(value: unknown, container: 'object' | 'array'): boolean {
  if (container === 'array') return Array.isArray(value);
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// What still needs closing after the text: an open string, then every open bracket innermost
// first. Empty for a text whose structures all close.
function openStructures(text: string): string {
  const closers: string[] = [];
  let inString = false;
  for (let at = 0; at < text.length; at += 1) {
    const char = text[at];
    if (inString) {
      if (char === '\\') at += 1;
      else if (char === '"') inString = false;
      continue;
    }
    if (char === '"') inString = true;
    else if (char === '{') closers.push('}');
    else if (char === '[') closers.push(']');
    else if ((char === '}' || char === ']') && closers.length > 0) closers.pop();
  }
  return `${inString ? '"' : ''}${closers.reverse().join('')}`;
}

function closesString(text: string, after: number): boolean {
  for (let at = after; at < text.length; at += 1) {
    const char = text[at]!;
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
  for (let at = 0; at < text.length; at += 1) {
    const char = text[at]!;
    if (!inString) {
      if (char === '"') inString = true;
      out += char;
    } else if (char === '\\') {
      out += char + (text[at + 1] ?? '');
      at += 1;
    } else if (char === '"') {
      inString = !closesString(text, at + 1);
      out += inString ? '\\"' : char;
    } else {
      out += char;
    }
  }
  return out;
}

function parsed(text: string): { value: unknown } | null {
  try {
    return { value: JSON.parse(text) };
  } catch {
    return null;
  }
}

// The candidate read as the expected container: as written (a whole answer that is JSON of
// another kind is no answer, even when an object sits inside it), then with stray quotes escaped.
// A text that stops with a string or bracket still open is cut off: it is reported so, never
// closed up into a result that looks whole. Only then does the repair library get a turn
// (trailing commas, single quotes); it turns prose into a string or a list of strings, so only
// the expected container counts.
function readCandidate(text: string, container: 'object' | 'array'): { value: unknown } | 'cutOff' | null {
  const opener = container === 'array' ? '[' : '{';
  const closer = container === 'array' ? ']' : '}';
  const whole = parsed(text.trim());
  if (whole) return isContainer(whole.value, container) ? whole : null;
  const start = text.indexOf(opener);
  if (start < 0) return null;
  const end = text.lastIndexOf(closer);
  const spans = [text.trim(), ...(end > start ? [text.slice(start, end + 1)] : [])];
  const first = (attempt: (span: string) => string) => {
    for (const span of spans) {
      let reading: { value: unknown } | null = null;
      try {
        reading = parsed(attempt(span));
      } catch {
        reading = null;
      }
      if (reading && isContainer(reading.value, container)) return reading;
    }
    return null;
  };
  const strict = first((span) => span) ?? first(repairJsonQuotes);
  if (strict) return strict;
  if (openStructures(repairJsonQuotes(text.slice(start))) !== '') return 'cutOff';
  return first((span) => jsonrepair(repairJsonQuotes(span)));
}

const STRING_BODY = '(?:[^"\\\\]|\\\\.)*';
const OPEN_VALUE = new RegExp(`:\\s*"${STRING_BODY}$`);
const OPEN_KEY = new RegExp(`,?\\s*"${STRING_BODY}$`);
const KEY_WITHOUT_VALUE = new RegExp(`([{,])\\s*"${STRING_BODY}"\\s*:?\\s*$`);
const TRAILING_COMMA = /,\s*$/;

// A cut-off structure closed where it stops: a string value cut off is kept as far as it goes,
// a key left without its value is dropped, and every open bracket is closed.
function closedCutOff(text: string, container: 'object' | 'array'): { value: unknown } | null {
  const start = text.indexOf(container === 'array' ? '[' : '{');
  let cut = repairJsonQuotes(text.slice(start).trimEnd()).replace(TRAILING_COMMA, '');
  const open = openStructures(cut);
  if (open.startsWith('"')) cut = open[1] === ']' || OPEN_VALUE.test(cut) ? `${cut}"` : cut.replace(OPEN_KEY, '');
  if (openStructures(cut).startsWith('}')) cut = cut.replace(KEY_WITHOUT_VALUE, (_key, lead: string) => (lead === '{' ? '{' : ''));
  cut = cut.replace(TRAILING_COMMA, '');
  const reading = parsed(cut + openStructures(cut));
  return reading && isContainer(reading.value, container) ? reading : null;
}

// The places the structured part may be, and the prose to show when none of them reads: what
// came before the start marker, or the whole answer.
function candidatesOf(text: string, markers: AnswerExpectation<unknown>['markers']): { candidates: Candidate[]; prose: string } {
  if (markers) {
    const start = text.indexOf(markers.start);
    if (start >= 0) {
      const prose = text.slice(0, start).trim();
      const from = start + markers.start.length;
      const end = text.indexOf(markers.end, from);
      return { candidates: [{ text: end < 0 ? text.slice(from) : text.slice(from, end), prose }], prose };
    }
  }
  const candidates: Candidate[] = [];
  const fence = FENCE.exec(text) ?? OPEN_FENCE.exec(text);
  if (fence) candidates.push({ text: fence[1]!, prose: text.slice(0, fence.index).trim() });
  candidates.push({ text, prose: '' });
  return { candidates, prose: text.trim() };
}

// Something a reader of the result would see: a non-blank string or a non-zero number anywhere.
export function holdsContent(value: unknown): boolean {
  if (typeof value === 'string') return value.trim() !== '';
  if (typeof value === 'number') return Number.isFinite(value) && value !== 0;
  if (Array.isArray(value)) return value.some(holdsContent);
  if (typeof value === 'object' && value !== null) return Object.values(value).some(holdsContent);
  return false;
}

export function readModelAnswer<T>(answer: string, expectation: AnswerExpectation<T>): AnswerReading<T> {
  if (answer.trim() === '') return { ok: false, failure: 'empty', prose: '' };
  let failure: AnswerFailure = 'unstructured';
  const { candidates, prose } = candidatesOf(answer, expectation.markers);
  for (const candidate of candidates) {
    const reading = readCandidate(candidate.text, expectation.container);
    if (reading === 'cutOff') {
      const closed = expectation.closesCutOff ? closedCutOff(candidate.text, expectation.container) : null;
      const value = closed ? expectation.read(closed.value) : null;
      if (value === null) return { ok: false, failure: 'cutOff', prose };
      return { ok: true, value, prose: candidate.prose, cutOff: true };
    }
    if (reading === null) {
      const other = readCandidate(candidate.text, expectation.container === 'array' ? 'object' : 'array');
      if (other !== null && other !== 'cutOff') failure = 'wrongShape';
      continue;
    }
    const value = expectation.read(reading.value);
    if (value === null) return { ok: false, failure: 'nothingRead', prose: candidate.prose };
    return { ok: true, value, prose: candidate.prose };
  }
  return { ok: false, failure, prose };
}

// The failure's text in the user's language, from the shared texts.
export const answerFailureKey = (failure: AnswerFailure): string => `aiGeneration.answer.${failure}`;

// A failed reading carried through a flow that reports failures as thrown errors; its message
// is the failure in the user's language.
export class UnreadableAnswerError extends Error {
  constructor(readonly failure: AnswerFailure) {
    const key = answerFailureKey(failure);
    super(i18next.exists(key) ? i18next.t(key) : `Failed to parse AI response (${failure}).`);
    this.name = 'UnreadableAnswerError';
  }
}

export function answerValue<T>(answer: string, expectation: AnswerExpectation<T>): T {
  const reading = readModelAnswer(answer, expectation);
  if (!reading.ok) throw new UnreadableAnswerError(reading.failure);
  return reading.value;
}

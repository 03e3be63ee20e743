// Reading a model's answer as JSON leniently: models wrap their JSON in code fences, put prose
// around it, or stop in the middle when they run out of tokens.

const LEADING_FENCE = /^```(?:json)?[ \t\r\f\v]*\n?/i;
const TRAILING_FENCE = /\n?\s*```\s*$/;
const STRING_BODY = '(?:[^"\\\\]|\\\\.)*';
const CUT_MEMBER = new RegExp(`,\\s*"${STRING_BODY}"\\s*:\\s*"${STRING_BODY}$`);
const OPEN_STRING_VALUE = new RegExp(`:\\s*"${STRING_BODY}$`);
const DANGLING_KEY = new RegExp(`,\\s*"${STRING_BODY}"?\\s*:?\\s*$`);
const TRAILING_COMMA = /,\s*$/;

// Closes a JSON text that was cut off: drops the member or key left half-written, closes an open
// string and every open object and array. Nothing for a text that does not start as JSON.
export function repairTruncatedJson(text: string): string | null {
  let repaired = text.trim();
  if (!repaired.startsWith('{') && !repaired.startsWith('[')) return null;
  repaired = repaired.replace(TRAILING_COMMA, '');
  repaired = repaired.replace(CUT_MEMBER, '');
  if (OPEN_STRING_VALUE.test(repaired)) repaired += '"';
  repaired = repaired.replace(DANGLING_KEY, '');
  repaired = repaired.replace(TRAILING_COMMA, '');

  const closers: string[] = [];
  let inString = false;
  for (let at = 0; at < repaired.length; at += 1) {
    const char = repaired[at];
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
  if (inString) repaired += '"';
  return repaired + closers.reverse().join('');
}

function parsed(text: string): { value: unknown } | null {
  try {
    return { value: JSON.parse(text) };
  } catch {
    return null;
  }
}

// The answer as a JSON value, or undefined when no reading of it parses.
export function parseModelJson(answer: string): unknown {
  const text = answer.trim().replace(LEADING_FENCE, '').replace(TRAILING_FENCE, '').trim();
  const candidates = [text];
  const first = text.indexOf('{');
  const last = text.lastIndexOf('}');
  if (first !== -1 && last > first) candidates.push(text.slice(first, last + 1));
  for (const candidate of candidates) {
    const direct = parsed(candidate);
    if (direct) return direct.value;
    const repaired = repairTruncatedJson(candidate);
    const fixed = repaired === null ? null : parsed(repaired);
    if (fixed) return fixed.value;
  }
  return undefined;
}

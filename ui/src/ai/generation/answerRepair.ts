// Reading a generation answer. Long answers are often cut off by the model's output limit, so
// an answer that does not parse is closed up (open string, brackets, braces) and read again.
import { parseAiResponseJson } from '../../desktop/aiAnswers';

export const PARSE_FAILURE = 'Failed to parse AI response.';

function closeOpenStructures(text: string): string {
  const closers: string[] = [];
  let inString = false;
  for (let index = 0; index < text.length; index += 1) {
    const character = text[index];
    if (inString) {
      if (character === '\\') index += 1;
      else if (character === '"') inString = false;
      continue;
    }
    if (character === '"') inString = true;
    else if (character === '{') closers.push('}');
    else if (character === '[') closers.push(']');
    else if (character === '}' || character === ']') closers.pop();
  }
  return `${text}${inString ? '"' : ''}${closers.reverse().join('')}`;
}

// The repaired text, or null when nothing resembling an object is left to repair.
export function repairAnswerJson(answer: string): string | null {
  let text = answer.trim().replace(/^```(?:json)?/i, '').replace(/```$/, '').trim();
  const start = text.indexOf('{');
  if (start < 0) return null;
  const end = text.lastIndexOf('}');
  text = end > start ? text.slice(start, end + 1) : text.slice(start);
  text = text.trimEnd();
  if (text.endsWith(',')) text = text.slice(0, -1);
  if (/:\s*"[^"]*$/.test(text)) text += '"';
  return closeOpenStructures(text);
}

export function parseGenerationAnswer(answer: string): unknown {
  try {
    return parseAiResponseJson(answer);
  } catch {
    const repaired = repairAnswerJson(answer);
    if (repaired === null) throw new Error(PARSE_FAILURE);
    try {
      return JSON.parse(repaired);
    } catch {
      throw new Error(PARSE_FAILURE);
    }
  }
}

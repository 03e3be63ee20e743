// Reading what a model answered: JSON wrapped in prose or fences, and a cover letter's title.

export function parseAiResponseJson(text: string): unknown {
  const candidates: string[] = [];
  const add = (candidate: string | undefined) => {
    if (candidate && !candidates.includes(candidate)) candidates.push(candidate);
  };
  add(text.trim());
  add(/```(?:json)?\s*([\s\S]*?)```/i.exec(text)?.[1]?.trim());
  const first = text.indexOf('{');
  const last = text.lastIndexOf('}');
  if (first >= 0 && last > first) add(text.slice(first, last + 1));
  for (const candidate of candidates) {
    try {
      return JSON.parse(candidate);
    } catch {
      // the next candidate may still hold the object
    }
  }
  throw new Error('Failed to parse AI response.');
}

const COVER_LETTER_TITLE = 'Cover Letter';
const withoutTitleMark = (text: string) => text.replace(/^title:\s*/i, '');

export function splitCoverLetter(text: string): { title: string; content: string } {
  const separator = '---CONTENT---';
  const at = text.indexOf(separator);
  if (at >= 0) {
    const title = withoutTitleMark(text.slice(0, at).trim()).trim();
    return { title: title || COVER_LETTER_TITLE, content: text.slice(at + separator.length).trim() };
  }
  const trimmed = text.trim();
  const [firstLine = '', ...rest] = trimmed.split(/\r?\n/);
  const title = withoutTitleMark(firstLine.replace(/^#+\s*/, '')).trim();
  const content = rest.join('\n').trim();
  return { title: title || COVER_LETTER_TITLE, content: content || trimmed };
}

export function isNearBottom(scrollTop: number, clientHeight: number, scrollHeight: number, threshold = 80): boolean {
  return scrollHeight - scrollTop - clientHeight <= threshold;
}

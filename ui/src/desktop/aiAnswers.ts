// Reading what a model answered in prose: a cover letter's title and body.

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

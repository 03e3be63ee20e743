// The comparable form of printed text: what pdf.js reads back from a page differs from the
// stored text in width forms, letter case, dashes, quotes and invisible format characters.

export function normalizePrintedText(text: string): string {
  return text
    .normalize('NFKC')
    .toLowerCase()
    .replace(/戶/g, '户')
    .replace(/\p{Cf}/gu, '')
    .replace(/[\u2010-\u2014\u2212]/g, '-')
    .replace(/[\u2018\u2019]/g, "'")
    .replace(/[\u201c\u201d]/g, '"');
}

// Printed lines compared as wholes: normalised, white space runs as one blank, trimmed.
export function normalizePrintedLine(text: string): string {
  return normalizePrintedText(text).replace(/\s+/g, ' ').trim();
}

const WORD_CHARACTER = /[\p{L}\p{N}]/u;
const WIDE_CHARACTER = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/u;

// Letters and digits count one, CJK characters two: a line of eight Chinese characters carries
// about as much as a line of sixteen Latin letters.
export function countWordChars(text: string): number {
  let count = 0;
  for (const character of text) {
    if (!WORD_CHARACTER.test(character)) continue;
    count += WIDE_CHARACTER.test(character) ? 2 : 1;
  }
  return count;
}

// The escaping of resume texts into CommonMark. Plain fields (names, dates, contacts) are text:
// every character with a meaning in Markdown is escaped. Descriptions and highlights are the
// resume's own Markdown-lite (code, http(s) links, emphasis, bullet lines) and keep it, but
// nothing else: raw HTML, links to other schemes, link definitions, strike-through, table cells
// and line-start block markers are escaped, and code spans keep their text as written.

// An underscore inside a word ("li_wei") cannot start or end emphasis and stays as it is. A
// tilde strikes text through and a pipe splits a table row in GFM, which many readers follow.
const INLINE_SPECIALS = /[\\`*[\]<>&~|]|(?<![\p{L}\p{N}])_|_(?![\p{L}\p{N}])/gu;

// Block markers a line may start with: headings, quotes, list items, thematic breaks, setext
// underlines, code fences. Only punctuation can be escaped, so an ordered item's number stays
// and its delimiter is escaped ("1\." and "1\)").
const ORDERED_START = /^(\s*\d{1,9})([.)])(?=\s|$)/;
const BLOCK_START = /^(\s*)(#{1,6}(?=\s|$)|>|[-+*](?=\s|$)|=+(?=\s*$)|-{2,}|`{3,}|~{3,}|[*_](?=(?:\s*[*_]){2,}\s*$))/;
// Hashes that end a text after a blank would close a heading and vanish with it.
const CLOSING_HASHES = /(\s)(#+)(\s*)$/;

function escapeLineStart(line: string): string {
  const text = line.replace(CLOSING_HASHES, (_match, space: string, hashes: string, rest: string) => `${space}\\${hashes}${rest}`);
  if (ORDERED_START.test(text)) return text.replace(ORDERED_START, (_match, number: string, delimiter: string) => `${number}\\${delimiter}`);
  return text.replace(BLOCK_START, (_match, space: string, marker: string) => `${space}\\${marker}`);
}

export function markdownText(text: string): string {
  return escapeLineStart(text.replace(INLINE_SPECIALS, (character) => `\\${character}`));
}

const WEB_ADDRESS = /^(https?:\/\/|mailto:)[^\s<>]+$/i;

// A link's address in angle brackets, or null when it is no web or mail address.
export function linkAddress(url: string): string | null {
  return WEB_ADDRESS.test(url) ? `<${url}>` : null;
}

export function markdownLink(text: string, url: string): string {
  const address = linkAddress(url);
  return address === null ? markdownText(text) : `[${markdownText(text)}](${address})`;
}

// A value that may be an address: a link to itself when it is one, else text.
export function markdownValue(value: string): string {
  return linkAddress(value) ?? markdownText(value);
}

interface LinePiece {
  code: boolean;
  text: string;
}

// The code spans of a line, as CommonMark finds them: a run of backticks up to the next run of
// the same length. A run without its match is text, escaped with the rest.
function codeSpans(line: string): LinePiece[] {
  const pieces: LinePiece[] = [];
  let text = '';
  let at = 0;
  while (at < line.length) {
    if (line[at] !== '`') {
      text += line[at];
      at += 1;
      continue;
    }
    const run = /^`+/.exec(line.slice(at))![0];
    const close = new RegExp(`(?<!\`)${run}(?!\`)`, 'g');
    close.lastIndex = at + run.length;
    const closing = close.exec(line);
    if (closing === null) {
      text += run;
      at += run.length;
      continue;
    }
    pieces.push({ code: false, text }, { code: true, text: line.slice(at, closing.index + run.length) });
    text = '';
    at = closing.index + run.length;
  }
  pieces.push({ code: false, text });
  return pieces;
}

// Text outside code spans: raw HTML, entities, strike-through, table cells and link
// definitions stay text, and a link only opens to a web address.
function richTextOutsideCode(text: string): string {
  return text
    .replace(/\\/g, '\\\\')
    .replace(/[`<>&~|]/g, (character) => `\\${character}`)
    .replace(/\]:/g, '\\]:')
    .replace(/\]\((?!https?:\/\/)/gi, '\\](');
}

// One line of the resume's own Markdown-lite; code spans keep their text as written.
export function markdownRichLine(line: string): string {
  return escapeLineStart(codeSpans(line).map((piece) => (piece.code ? piece.text : richTextOutsideCode(piece.text))).join(''));
}

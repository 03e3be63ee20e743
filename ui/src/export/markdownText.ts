// The escaping of resume texts into CommonMark. Plain fields (names, dates, contacts) are text:
// every character with a meaning in Markdown is escaped. Descriptions and highlights are the
// resume's own Markdown-lite (code, http(s) links, emphasis, bullet lines) and keep it, but
// nothing else: raw HTML, links to other schemes and line-start block markers are escaped.

// An underscore inside a word ("li_wei") cannot start or end emphasis and stays as it is.
const INLINE_SPECIALS = /[\\`*[\]<>&]|(?<![\p{L}\p{N}])_|_(?![\p{L}\p{N}])/gu;

// Block markers a line may start with: headings, quotes, ordered and unordered list items,
// thematic breaks, code fences, table rows.
const BLOCK_START = /^(\s*)(#{1,6}(?=\s|$)|>|\d{1,9}(?=[.)](?:\s|$))|[-+*](?=\s|$)|={3,}|-{3,}|`{3,}|~{3,})/;

function escapeLineStart(text: string): string {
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

// One line of the resume's own Markdown-lite.
export function markdownRichLine(line: string): string {
  const safe = line
    .replace(/\\/g, '\\\\')
    .replace(/[<>&]/g, (character) => `\\${character}`)
    .replace(/\]\((?!https?:\/\/)/gi, '\\](');
  return escapeLineStart(safe);
}

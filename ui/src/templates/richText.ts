// The Markdown-lite of resume texts: code spans, http(s) links, bold, italics, strike-through
// and bullet lines. Every other character is escaped, so the result is safe to place in a page.
import { escapeHtml } from './escape';

const PLACEHOLDER_MARK = '\uE000';
const TOKEN_PATTERN = /`([^`]+)`|\[([^\]]*)\]\((https?:\/\/[^\s)]+)\)/g;
const BULLET_LINE = /^[-\u2013\u2022]\s+(.*)$/;

export const defaultListStyle = 'margin:2px 0;padding-left:16px;list-style-type:disc';
export const olderListStyle = 'margin:2px 0;padding-left:1.5em;list-style-type:disc';

export function renderInlineMarkdown(text: unknown): string {
  if (text === undefined || text === null) return '';
  const tokens: string[] = [];
  const withPlaceholders = String(text).replace(TOKEN_PATTERN, (_match, code?: string, label?: string, target?: string) => {
    tokens.push(
      code !== undefined
        ? `<code>${escapeHtml(code)}</code>`
        : `<a href="${escapeHtml(target)}" target="_blank" rel="noopener noreferrer">${escapeHtml(label)}</a>`,
    );
    return `${PLACEHOLDER_MARK}${tokens.length - 1}${PLACEHOLDER_MARK}`;
  });
  return escapeHtml(withPlaceholders)
    .replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
    .replace(/__(.+?)__/g, '<strong>$1</strong>')
    .replace(/(^|[^*])\*([^*\n]+?)\*(?!\*)/g, '$1<em>$2</em>')
    .replace(/(^|[^_])_([^_\n]+?)_(?!_)/g, '$1<em>$2</em>')
    .replace(/~~(.+?)~~/g, '<del>$1</del>')
    .replace(/\uE000(\d+)\uE000/g, (_match, index: string) => tokens[Number(index)] ?? '');
}

function bulletText(line: string): string | null {
  const match = BULLET_LINE.exec(line);
  return match ? match[1] : null;
}

// The item texts when every non-blank line is a bullet line; null otherwise.
export function parseBulletLines(text: unknown): string[] | null {
  if (typeof text !== 'string') return null;
  const items: string[] = [];
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (!line) continue;
    const item = bulletText(line);
    if (item === null) return null;
    items.push(item);
  }
  return items.length > 0 ? items : null;
}

export interface RichTextOptions {
  listStyle?: string;
  lineBreak?: boolean;
}

export function renderRichText(text: unknown, options: RichTextOptions = {}): string {
  if (text === undefined || text === null) return '';
  const value = String(text);
  if (!value.includes('\n')) return renderInlineMarkdown(value);
  const listStyle = options.listStyle ?? defaultListStyle;
  const lineBreak = options.lineBreak ?? true;
  let output = '';
  let listOpen = false;
  const closeList = () => {
    if (listOpen) output += '</ul>';
    listOpen = false;
  };
  for (const raw of value.split('\n')) {
    const line = raw.trim();
    if (!line) {
      closeList();
      continue;
    }
    const item = bulletText(line);
    if (item !== null) {
      if (!listOpen) output += `<ul style="${escapeHtml(listStyle)}">`;
      listOpen = true;
      output += `<li>${renderInlineMarkdown(item)}</li>`;
      continue;
    }
    closeList();
    if (lineBreak && output !== '' && !output.endsWith('>')) output += '<br>';
    output += renderInlineMarkdown(line);
  }
  closeList();
  return output;
}

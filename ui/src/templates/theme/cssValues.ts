// Theme values checked before they are written into CSS. A theme comes from stored JSON, the
// one-page fitting and AI output; the printed page is opened with file access, so a value that
// could close a declaration, a rule or the style element is replaced by its default.
const HEX_COLOR = /^#(?:[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/;
const FAMILY_NAME = /^[\p{L}\p{N}][\p{L}\p{N} ._-]*$/u;
const IDENTIFIER_WORDS = /^[A-Za-z_-][A-Za-z0-9_-]*( [A-Za-z_-][A-Za-z0-9_-]*)*$/;

export function safeColor(value: unknown, fallback: string): string {
  return typeof value === 'string' && HEX_COLOR.test(value.trim()) ? value.trim() : fallback;
}

export function safeNumber(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function familyName(part: string): string | null {
  const trimmed = part.trim();
  const quoted = /^(['"])(.*)\1$/.exec(trimmed);
  const name = (quoted ? quoted[2] : trimmed).trim();
  return FAMILY_NAME.test(name) ? name : null;
}

// A family list whose every member is a plain name; names that are not plain identifiers are
// written quoted. Null when any member is not a font name.
export function safeFontFamily(value: unknown): string | null {
  if (typeof value !== 'string' || value.trim() === '' || value.length > 200) return null;
  const names: string[] = [];
  for (const part of value.split(',')) {
    const name = familyName(part);
    if (name === null) return null;
    names.push(IDENTIFIER_WORDS.test(name) ? name : `'${name}'`);
  }
  return names.join(', ');
}

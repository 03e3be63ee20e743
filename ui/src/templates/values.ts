// Lenient readers for content fields: stored contents are free JSON, so every field may be of
// any type or absent.
import type { Content } from './types';

export function isRecord(value: unknown): value is Content {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

export function textsOf(value: unknown): string[] {
  return Array.isArray(value) ? value.map(textOf).filter((text) => text.trim() !== '') : [];
}

export function recordsOf(value: unknown): Content[] {
  return Array.isArray(value) ? value.filter(isRecord) : [];
}

// The length of the longest run of characters between spaces, for titles that must fit a column.
export function longestWordLength(text: string): number {
  return Math.max(0, ...text.split(/\s+/).map((word) => [...word].length));
}

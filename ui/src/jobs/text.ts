// Small text and value helpers shared by the jobs engine. Every length here is a count of
// UTF-16 code units, the unit the stored limits are written in; texts are cut with cutText.
import { errorText } from '../lib/errorText';

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The text of a value that should be a string; anything else reads as empty.
export function stringOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function trimmed(value: unknown): string {
  return stringOf(value).trim();
}

export function nonSpaceLength(text: string): number {
  return text.replace(/\s+/g, '').length;
}

export function isBlank(value: unknown): boolean {
  return typeof value !== 'string' || value.trim() === '';
}

export function stringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

// First occurrence wins; the comparison ignores letter case.
export function uniqueIgnoringCase(items: string[]): string[] {
  const seen = new Set<string>();
  const result: string[] = [];
  for (const item of items) {
    const key = item.toLowerCase();
    if (seen.has(key)) continue;
    seen.add(key);
    result.push(item);
  }
  return result;
}

export function unique<T>(items: T[]): T[] {
  return [...new Set(items)];
}

export function hasCjkIdeograph(text: string): boolean {
  return /[\u4e00-\u9fff]/.test(text);
}

// Host commands reject with a message string; the engine's callers expect an Error.
export function asError(error: unknown): Error {
  return error instanceof Error ? error : new Error(errorText(error));
}

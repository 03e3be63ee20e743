// Date ranges and dash-joined pairs as the renderers print them.
import { labelsFor } from './labels';
import { textOf } from './values';

export function openEndLabel(language: string): string {
  return labelsFor(language).present;
}

export function joinWithDash(first: unknown, second: unknown): string {
  const tail = textOf(second);
  return tail ? `${textOf(first)} - ${tail}` : textOf(first);
}

export function formatDateRange(start: unknown, end: unknown, current: unknown, language: string): string {
  const from = textOf(start);
  const endPart = textOf(end) || (current === true ? openEndLabel(language) : '');
  if (from && endPart) return `${from} - ${endPart}`;
  return from || endPart;
}

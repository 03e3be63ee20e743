// What fitting a resume to one page takes away from what the user wrote: whole entries, single
// lines (highlights, skills, emptied texts) and shortened texts, each named by its section and
// entry so the user can judge it before anything is committed. The fitting reorders entries by
// relevance, so entries are matched by id (or by their label) rather than by position.
import type { Resume } from '../../records/document';
import { entryLabelOf } from '../../jobs/resumeEvidence';
import { sameJson } from '../../print/budget/relevance';
import { isRecord } from '../../templates/values';

export interface FittingLoss {
  kind: 'entry' | 'line' | 'shortened';
  section: string;
  entry: string;
  line: string;
  shortenedTo?: string;
}

type Entry = Record<string, unknown>;

function firstText(entry: Entry): string {
  const text = Object.entries(entry).find(([key, value]) => key !== 'id' && typeof value === 'string' && value.trim() !== '');
  return text ? (text[1] as string).trim() : '';
}

function labelOf(entry: Entry): string {
  return entryLabelOf(entry) || firstText(entry);
}

function sameEntry(left: Entry, right: Entry): boolean {
  if (typeof left.id === 'string' && left.id !== '') return left.id === right.id;
  return labelOf(left) === labelOf(right);
}

function textLoss(section: string, entry: string, was: string, now: string, out: FittingLoss[]) {
  if (was.trim() === '' || was === now) return;
  if (now.trim() === '') out.push({ kind: 'line', section, entry, line: was });
  else out.push({ kind: 'shortened', section, entry, line: was, shortenedTo: now });
}

function listLosses(section: string, entry: string, was: readonly unknown[], now: readonly unknown[], out: FittingLoss[]) {
  const remaining = now.filter(isRecord);
  for (const item of was) {
    if (typeof item === 'string') {
      if (item.trim() !== '' && !now.includes(item)) out.push({ kind: 'line', section, entry, line: item });
      continue;
    }
    if (!isRecord(item)) continue;
    const match = remaining.findIndex((candidate) => sameEntry(item, candidate));
    if (match < 0) {
      out.push({ kind: 'entry', section, entry: labelOf(item), line: '' });
      continue;
    }
    recordLosses(section, labelOf(item) || entry, item, remaining[match]!, out);
    remaining.splice(match, 1);
  }
}

function recordLosses(section: string, entry: string, before: Entry, after: Entry, out: FittingLoss[]) {
  for (const [key, was] of Object.entries(before)) {
    const now = after[key];
    if (sameJson(was, now)) continue;
    if (Array.isArray(was)) listLosses(section, entry, was, Array.isArray(now) ? now : [], out);
    else if (typeof was === 'string') textLoss(section, entry, was, typeof now === 'string' ? now : '', out);
  }
}

// Sections are matched by position: the fitting returns the resume's sections in their order.
export function fittingLosses(unfitted: Resume, fitted: Resume): FittingLoss[] {
  const out: FittingLoss[] = [];
  unfitted.sections.forEach((section, position) => {
    const after = fitted.sections[position]?.content;
    if (isRecord(section.content) && isRecord(after)) recordLosses(section.title || section.type, '', section.content, after, out);
  });
  return out;
}

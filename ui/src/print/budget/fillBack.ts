// Puts back, one entry at a time, what a tighter budget took out of a looser one: whole entries
// it dropped, entries it shortened (fewer highlights or skills, no description) and a shortened
// summary. Each is restored in the looser budget's form, in relevance order, so a page that a
// tier made fit gets back whatever of the tier's cut still has room.

import type { FitSection } from './applyPageBudget';
import { keywordRelevance, sameJson } from './relevance';

type Entry = Record<string, unknown>;
type ListKey = 'items' | 'categories';

export interface Restoration {
  position: number;
  // The list the entry is restored into, with its index in the looser list; absent: the text.
  list?: { key: ListKey; index: number };
}

const LIST_KEYS: readonly ListKey[] = ['items', 'categories'];

function isRecord(value: unknown): value is Entry {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// An entry is the same entry in both budgets by its id, else by what no budget shortens.
function entryKey(entry: unknown): string {
  if (!isRecord(entry)) return `v:${JSON.stringify(entry)}`;
  if (typeof entry.id === 'string' && entry.id !== '') return `id:${entry.id}`;
  const { highlights: _highlights, description: _description, skills: _skills, ...kept } = entry;
  return `c:${JSON.stringify(kept)}`;
}

function listOf(content: Entry, key: ListKey): unknown[] | null {
  return Array.isArray(content[key]) ? (content[key] as unknown[]) : null;
}

export function restorations(looser: readonly FitSection[], tighter: readonly FitSection[], keywords: readonly string[]): Restoration[] {
  const found: { restoration: Restoration; relevance: number }[] = [];
  looser.forEach((section, position) => {
    const shown = tighter[position];
    if (!shown || sameJson(section.content, shown.content)) return;
    if (typeof section.content.text === 'string' && section.content.text !== shown.content.text) {
      found.push({ restoration: { position }, relevance: keywordRelevance(section.content.text, keywords) });
    }
    for (const key of LIST_KEYS) {
      const before = listOf(section.content, key);
      const after = listOf(shown.content, key);
      if (!before || !after) continue;
      const kept = new Map(after.map((entry) => [entryKey(entry), entry]));
      before.forEach((entry, index) => {
        const match = kept.get(entryKey(entry));
        if (match !== undefined && sameJson(match, entry)) return;
        found.push({ restoration: { position, list: { key, index } }, relevance: keywordRelevance(entry, keywords) });
      });
    }
  });
  // Stable: equally relevant entries come back in section order and the looser list's order.
  return found.sort((first, second) => second.relevance - first.relevance).map(({ restoration }) => restoration);
}

function restoredList(before: readonly unknown[], after: readonly unknown[], indices: ReadonlySet<number>): unknown[] {
  const kept = new Map(after.map((entry) => [entryKey(entry), entry]));
  const list: unknown[] = [];
  before.forEach((entry, index) => {
    const key = entryKey(entry);
    if (indices.has(index)) list.push(entry);
    else if (kept.has(key)) list.push(kept.get(key));
    kept.delete(key);
  });
  return [...list, ...kept.values()];
}

export function withRestorations(looser: readonly FitSection[], tighter: readonly FitSection[], chosen: readonly Restoration[]): FitSection[] {
  return tighter.map((section, position) => {
    const mine = chosen.filter((restoration) => restoration.position === position);
    const source = looser[position];
    if (mine.length === 0 || !source) return section;
    const content: Entry = { ...section.content };
    if (mine.some((restoration) => !restoration.list)) content.text = source.content.text;
    for (const key of LIST_KEYS) {
      const indices = new Set(mine.flatMap((restoration) => (restoration.list?.key === key ? [restoration.list.index] : [])));
      const before = listOf(source.content, key);
      const after = listOf(section.content, key);
      if (indices.size > 0 && before && after) content[key] = restoredList(before, after, indices);
    }
    return { ...section, content };
  });
}

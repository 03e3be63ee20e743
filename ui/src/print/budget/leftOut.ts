// What a one-page selection left out of the printed copy, said in the user's own words: whole
// entries by their names, and from the entries kept, the highlights and skills dropped and the
// texts shortened. Sections are matched by position, entries by id (else by their content).

import { isRecord } from '../../templates/values';

type Entry = Record<string, unknown>;

export interface LeftOutSection {
  title: string;
  content: Record<string, unknown>;
}

export interface LeftOutTexts {
  shortened: string;
}

const NAME_KEYS = ['position', 'company', 'name', 'title', 'institution', 'degree', 'language', 'label'];

function entriesOf(content: Record<string, unknown>): Entry[] {
  const list = Array.isArray(content.items) ? content.items : Array.isArray(content.categories) ? content.categories : [];
  return list.filter(isRecord);
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string' && entry.trim() !== '') : [];
}

function entryName(entry: Entry): string {
  return NAME_KEYS.map((key) => (typeof entry[key] === 'string' ? (entry[key] as string).trim() : '')).filter((text) => text !== '').slice(0, 2).join(' · ');
}

function sameEntry(first: Entry, second: Entry): boolean {
  if (typeof first.id === 'string' && typeof second.id === 'string') return first.id === second.id;
  return entryName(first) === entryName(second);
}

function droppedTexts(before: unknown, after: unknown): string[] {
  const kept = new Set(texts(after));
  return texts(before).filter((text) => !kept.has(text));
}

function quoted(text: string): string {
  const line = text.trim().split('\n')[0]!;
  return `“${line.length > 60 ? `${line.slice(0, 57)}…` : line}”`;
}

function leftOutOfEntry(before: Entry, after: Entry, words: LeftOutTexts): string[] {
  const name = entryName(before);
  const lost = [...droppedTexts(before.highlights, after.highlights), ...droppedTexts(before.skills, after.skills)].map(quoted);
  if (typeof before.description === 'string' && before.description.trim() !== '' && before.description !== after.description) {
    lost.push(`${name} (${words.shortened})`);
  }
  return lost;
}

export function leftOutItems(original: readonly LeftOutSection[], fitted: readonly LeftOutSection[], words: LeftOutTexts): string[] {
  return original.flatMap((section, index) => {
    const shown = fitted[index];
    if (!shown) return [];
    const found: string[] = [];
    if (typeof section.content.text === 'string' && section.content.text !== shown.content.text) found.push(words.shortened);
    const keptEntries = entriesOf(shown.content);
    for (const entry of entriesOf(section.content)) {
      const kept = keptEntries.find((candidate) => sameEntry(entry, candidate));
      if (!kept) found.push(entryName(entry) || quoted(JSON.stringify(entry)));
      else found.push(...leftOutOfEntry(entry, kept, words));
    }
    return found.map((text) => `${section.title}: ${text}`);
  });
}

// A resume exported and imported again, field by field: a resume whose every field (from the
// section field lists) holds a value of its own, the answer a model gives in the import schema
// for it, and the check that names each field the export, the schema or the import lost.
import { CUSTOM_LINK_FIELDS, PERSONAL_TEXT_FIELDS, SECTION_ITEM_SHAPES } from '../records/sectionFields';

type Entry = Record<string, unknown>;

export interface RoundTripSection {
  sectionType: string;
  content: unknown;
}

const isEntry = (value: unknown): value is Entry => typeof value === 'object' && value !== null && !Array.isArray(value);

// The answer's lists and the sections they become.
export const ANSWER_LISTS: Record<string, string> = {
  workExperience: 'work_experience',
  education: 'education',
  skills: 'skills',
  projects: 'projects',
  certifications: 'certifications',
  languages: 'languages',
};

const ENTRIES_PER_LIST = 2;

function valueFor(field: string, owner: string, months: { next: number }): string {
  const slug = `${owner}-${field}`.toLowerCase();
  if (/url|website|linkedin|github/i.test(field)) return `https://example.com/${slug}`;
  if (field === 'email') return `${slug}@example.com`;
  if (/date$/i.test(field)) {
    months.next += 1;
    return `${2000 + Math.floor(months.next / 12)}-${String((months.next % 12) + 1).padStart(2, '0')}`;
  }
  return `${field} of ${owner}`;
}

// Sections in the import's order; the first job is the current one, so it has no end date.
export function everyFieldResume(): RoundTripSection[] {
  const months = { next: 0 };
  const personal: Entry = Object.fromEntries(PERSONAL_TEXT_FIELDS.map((field) => [field, valueFor(field, 'me', months)]));
  personal.customLinks = [1, 2].map((number) => Object.fromEntries(CUSTOM_LINK_FIELDS.map((field) => [field, valueFor(field, `link${number}`, months)])));
  const sections: RoundTripSection[] = [
    { sectionType: 'personal_info', content: personal },
    { sectionType: 'summary', content: { text: 'text of summary' } },
  ];
  for (const sectionType of Object.values(ANSWER_LISTS)) {
    const shape = SECTION_ITEM_SHAPES[sectionType]!;
    const entries = Array.from({ length: ENTRIES_PER_LIST }, (_, index) => {
      const owner = `${sectionType}${index + 1}`;
      const entry: Entry = { id: `${owner}-id` };
      for (const field of shape.texts) entry[field] = valueFor(field, owner, months);
      for (const field of shape.lists) entry[field] = [1, 2].map((number) => `${field} ${number} of ${owner}`);
      for (const field of shape.flags) entry[field] = index === 0;
      if (shape.flags.includes('current') && index === 0) entry.endDate = null;
      return entry;
    });
    sections.push({ sectionType, content: { [shape.list]: entries } });
  }
  return sections;
}

function contentOf(sections: readonly RoundTripSection[], sectionType: string): Entry {
  const content = sections.find((section) => section.sectionType === sectionType)?.content;
  return isEntry(content) ? content : {};
}

function entriesOf(content: Entry, key: string): Entry[] {
  const list = content[key];
  return Array.isArray(list) ? list.filter(isEntry) : [];
}

function schemaEntry(schema: Entry, key: string): Entry {
  const list = schema[key];
  return Array.isArray(list) && isEntry(list[0]) ? list[0] : {};
}

const picked = (entry: Entry, place: Entry) => Object.fromEntries(Object.keys(place).filter((key) => key in entry).map((key) => [key, entry[key]]));

// What a model reading the export answers when it gets every field right: each field the
// schema has a place for, at that place.
export function modelAnswerFor(sections: readonly RoundTripSection[], schema: Entry): Entry {
  const personal = contentOf(sections, 'personal_info');
  const personalPlace = (schema.personalInfo ?? {}) as Entry;
  const answer: Entry = { personalInfo: picked(personal, personalPlace) };
  if ('customLinks' in personalPlace) {
    (answer.personalInfo as Entry).customLinks = entriesOf(personal, 'customLinks').map((link) => picked(link, schemaEntry(personalPlace, 'customLinks')));
  }
  if ('summary' in schema) answer.summary = contentOf(sections, 'summary').text;
  for (const [key, sectionType] of Object.entries(ANSWER_LISTS)) {
    if (!(key in schema)) continue;
    const list = SECTION_ITEM_SHAPES[sectionType]!.list;
    answer[key] = entriesOf(contentOf(sections, sectionType), list).map((entry) => picked(entry, schemaEntry(schema, key)));
  }
  return answer;
}

// A field, where it sits in the schema, and its value in the original and in the import.
interface FieldVisit {
  path: string;
  place: Entry;
  name: string;
  original: unknown;
  imported: unknown;
}

function visits(original: readonly RoundTripSection[], imported: readonly RoundTripSection[], schema: Entry): FieldVisit[] {
  const found: FieldVisit[] = [];
  const personalPlace = (schema.personalInfo ?? {}) as Entry;
  const before = contentOf(original, 'personal_info');
  const after = contentOf(imported, 'personal_info');
  for (const field of PERSONAL_TEXT_FIELDS) found.push({ path: `personal_info.${field}`, place: personalPlace, name: field, original: before[field], imported: after[field] });
  const links = entriesOf(after, 'customLinks');
  entriesOf(before, 'customLinks').forEach((link, index) => {
    for (const field of CUSTOM_LINK_FIELDS) {
      found.push({ path: `personal_info.customLinks[${index}].${field}`, place: schemaEntry(personalPlace, 'customLinks'), name: field, original: link[field], imported: links[index]?.[field] });
    }
  });
  found.push({ path: 'summary.text', place: schema, name: 'summary', original: contentOf(original, 'summary').text, imported: contentOf(imported, 'summary').text });
  for (const [key, sectionType] of Object.entries(ANSWER_LISTS)) {
    const shape = SECTION_ITEM_SHAPES[sectionType]!;
    const kept = entriesOf(contentOf(imported, sectionType), shape.list);
    entriesOf(contentOf(original, sectionType), shape.list).forEach((entry, index) => {
      for (const field of [...shape.texts, ...shape.lists, ...shape.flags]) {
        found.push({ path: `${sectionType}[${index}].${field}`, place: schemaEntry(schema, key), name: field, original: entry[field], imported: kept[index]?.[field] });
      }
    });
  }
  return found;
}

// CommonMark's backslash escapes taken out, as a reader of the export sees the text.
const unescaped = (markdown: string) => markdown.replace(/\\([!-/:-@[-`{-~])/g, '$1');

function textsOf(value: unknown): string[] {
  if (typeof value === 'string') return value === '' ? [] : [value];
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];
}

export interface RoundTripLegs {
  // The exported text as it reached the model; absent when the leg is not checked.
  exported?: string;
  // The schema of the prompt the model was given; absent when the leg is not checked.
  schema?: Entry;
  // The sections stored by the import; absent when the leg is not checked.
  imported?: readonly RoundTripSection[];
}

// One line per field lost, naming the field and the leg that lost it.
export function roundTripLosses(original: readonly RoundTripSection[], legs: RoundTripLegs): string[] {
  const losses: string[] = [];
  const text = legs.exported === undefined ? undefined : unescaped(legs.exported);
  for (const visit of visits(original, legs.imported ?? [], legs.schema ?? {})) {
    const missing = textsOf(visit.original).filter((value) => text !== undefined && !text.includes(value));
    if (missing.length > 0) losses.push(`${visit.path}: not in the export (${missing.join(', ')})`);
    if (legs.schema && !(visit.name in visit.place)) losses.push(`${visit.path}: no place in the import schema`);
    if (legs.imported && JSON.stringify(visit.imported) !== JSON.stringify(visit.original)) {
      losses.push(`${visit.path}: imported as ${JSON.stringify(visit.imported)}, was ${JSON.stringify(visit.original)}`);
    }
  }
  return losses;
}

// Lenient reading of section contents for the text exports: every field is optional, and an
// absent or non-text value reads as the empty text.

export type ContentRecord = Record<string, unknown>;

export function isContentRecord(value: unknown): value is ContentRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function fieldText(record: ContentRecord, key: string): string {
  const value = record[key];
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

export function contentItems(content: ContentRecord, key = 'items'): ContentRecord[] {
  const list = content[key];
  return Array.isArray(list) ? list.filter(isContentRecord) : [];
}

export function fieldTexts(record: ContentRecord, key: string): string[] {
  const list = record[key];
  if (!Array.isArray(list)) return [];
  return list.filter((entry): entry is string => typeof entry === 'string' && entry.trim() !== '').map((entry) => entry.trim());
}

// The personal facts and the contact line, in the order both text formats print them.
export const personalFactKeys = [
  'age',
  'gender',
  'politicalStatus',
  'ethnicity',
  'hometown',
  'maritalStatus',
  'yearsOfExperience',
  'educationLevel',
  'availability',
  'expectedSalary',
] as const;

export const personalContactKeys = ['email', 'phone', 'wechat', 'location'] as const;

// The links after the contact line: the website as it is, the profile links with their names,
// each custom link as its label and address.
export function personalLinkTexts(content: ContentRecord): string[] {
  const custom = contentItems(content, 'customLinks').map((link) => {
    const url = fieldText(link, 'url');
    const label = fieldText(link, 'label');
    return url === '' ? '' : label === '' ? url : `${label}: ${url}`;
  });
  const named = (label: string, key: string) => {
    const value = fieldText(content, key);
    return value === '' ? '' : `${label}: ${value}`;
  };
  return [fieldText(content, 'website'), named('LinkedIn', 'linkedin'), named('GitHub', 'github'), ...custom].filter((text) => text !== '');
}

export function technologiesText(item: ContentRecord): string {
  const technologies = fieldTexts(item, 'technologies');
  return technologies.length === 0 ? '' : `Technologies: ${technologies.join(', ')}`;
}

// A language with its level, and what the user wrote about it.
export function languageText(item: ContentRecord): string {
  const description = fieldText(item, 'description');
  return `${fieldText(item, 'language')}: ${fieldText(item, 'proficiency')}${description === '' ? '' : ` · ${description}`}`;
}

export function joinSet(record: ContentRecord, keys: readonly string[], separator: string): string {
  return keys
    .map((key) => fieldText(record, key))
    .filter((value) => value !== '')
    .join(separator);
}

export function dateRange(item: ContentRecord): string {
  const start = fieldText(item, 'startDate');
  const end = item.current === true ? 'Present' : fieldText(item, 'endDate');
  return start === '' && end === '' ? '' : `${start} - ${end}`;
}

export function withLocation(range: string, item: ContentRecord): string {
  return [range, fieldText(item, 'location')].filter((part) => part !== '').join(' | ');
}

// Repository entries print like projects (the templates draw them that way), QR entries as
// their label and link; read as the generic entries they would otherwise lose both.
export function githubItemsAsProjects(content: ContentRecord): ContentRecord[] {
  return contentItems(content).map((item) => ({ ...item, url: item.repoUrl }));
}

export function qrItemsAsEntries(content: ContentRecord): ContentRecord[] {
  return contentItems(content).map((item) => ({ title: item.label, description: item.url }));
}

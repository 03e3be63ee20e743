// The eleven section types, the content a new section starts with, and the normalisation
// every content passes when a resume is opened, so forms can rely on the shapes.
export const SECTION_TYPES = [
  'personal_info',
  'summary',
  'work_experience',
  'education',
  'skills',
  'projects',
  'certifications',
  'languages',
  'github',
  'qr_codes',
  'custom',
] as const;

export type SectionType = (typeof SECTION_TYPES)[number];

export const SECTION_LABEL_KEYS: Record<SectionType, string> = {
  personal_info: 'editor.sections.personalInfo',
  summary: 'editor.sections.summary',
  work_experience: 'editor.sections.workExperience',
  education: 'editor.sections.education',
  skills: 'editor.sections.skills',
  projects: 'editor.sections.projects',
  certifications: 'editor.sections.certifications',
  languages: 'editor.sections.languages',
  github: 'editor.sections.github',
  qr_codes: 'editor.sections.qrCodes',
  custom: 'editor.sections.custom',
};

const ITEM_LIST_TYPES = new Set(['work_experience', 'education', 'projects', 'certifications', 'languages', 'github', 'qr_codes', 'custom']);

export type Content = Record<string, unknown>;
export type Item = Record<string, unknown>;

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function isSectionType(type: string): type is SectionType {
  return (SECTION_TYPES as readonly string[]).includes(type);
}

// A list stays (without its non-object elements); an object holding an `items` list gives that list.
export function itemList(value: unknown): Item[] {
  if (Array.isArray(value)) return value.filter(isRecord);
  if (isRecord(value) && Array.isArray(value.items)) return value.items.filter(isRecord);
  return [];
}

export function normalizeSectionContent(type: string, content: unknown): Content {
  const result: Content = isRecord(content) ? { ...content } : {};
  if (ITEM_LIST_TYPES.has(type)) result.items = itemList(result.items);
  if (type === 'skills') {
    const categories = itemList(result.categories);
    const items = itemList(result.items);
    if (categories.length === 0 && items.length > 0) {
      result.categories = items;
      delete result.items;
    } else {
      result.categories = categories;
    }
  }
  if (type === 'github') {
    result.items = (result.items as Item[]).map((item) => {
      const rest = { ...item };
      delete rest.language;
      if (!(typeof rest.stars === 'number' && rest.stars > 0)) delete rest.stars;
      return rest;
    });
  }
  return result;
}

export function emptySectionContent(type: string): Content {
  if (type === 'personal_info') return { fullName: '', jobTitle: '', email: '', phone: '', location: '' };
  if (type === 'summary') return { text: '' };
  if (type === 'skills') return { categories: [] };
  return { items: [] };
}

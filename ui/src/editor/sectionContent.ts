// The eleven section types, the content a new section starts with, and the normalisation
// every content passes when a resume is opened (shared with the templates), so forms can rely
// on the shapes.
import { sectionTypes, type SectionType } from '../templates/ids';
import type { Content } from '../templates/types';

export const SECTION_TYPES = sectionTypes;
export type { SectionType };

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

export function isSectionType(type: string): type is SectionType {
  return (SECTION_TYPES as readonly string[]).includes(type);
}

export type { Content } from '../templates/types';
export type Item = Content;
export { isRecord } from '../templates/values';
export { itemList, normalizeSectionContent } from '../templates/normalize';

export function emptySectionContent(type: string): Content {
  if (type === 'personal_info') return { fullName: '', jobTitle: '', email: '', phone: '', location: '' };
  if (type === 'summary') return { text: '' };
  if (type === 'skills') return { categories: [] };
  return { items: [] };
}

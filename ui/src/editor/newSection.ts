// Sections the sidebar offers to add, and the section it adds.
import type { TFunction } from 'i18next';
import type { ResumeSection } from '../records/document';
import { makeClientId } from './ids';
import { SECTION_LABEL_KEYS, SECTION_TYPES, emptySectionContent, isSectionType } from './sectionContent';

// Every type the resume does not have yet; a custom section can always be added.
export function addableSectionTypes(sections: ResumeSection[]): string[] {
  const present = new Set(sections.map((section) => section.type));
  return SECTION_TYPES.filter((type) => type === 'custom' || !present.has(type));
}

export function sectionLabel(type: string, t: TFunction): string {
  return isSectionType(type) ? t(SECTION_LABEL_KEYS[type]) : type;
}

export function newSection(type: string, sections: ResumeSection[], t: TFunction, now = new Date()): ResumeSection {
  const at = now.toISOString();
  return {
    id: makeClientId(),
    resumeId: '',
    type,
    title: sectionLabel(type, t),
    sortOrder: sections.length,
    visible: true,
    content: emptySectionContent(type),
    createdAt: at,
    updatedAt: at,
  };
}

export function renumbered(sections: ResumeSection[]): ResumeSection[] {
  return sections.map((section, position) => ({ ...section, sortOrder: position }));
}

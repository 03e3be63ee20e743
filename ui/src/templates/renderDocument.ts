// The render document the previews, the one-page fitting and PDF making take: the resume with
// the given sections, each with normalised content.
import type { Resume, ResumeSection } from '../records/document';
import { normalizeSectionContent } from './normalize';

export function toRenderDocument(resume: Resume, sections: ResumeSection[]): Resume {
  return {
    ...resume,
    sections: sections.map((section) => ({
      id: section.id,
      resumeId: section.resumeId,
      type: section.type,
      title: section.title,
      sortOrder: section.sortOrder,
      visible: section.visible,
      content: normalizeSectionContent(section.type, section.content),
      createdAt: section.createdAt,
      updatedAt: section.updatedAt,
    })),
  };
}

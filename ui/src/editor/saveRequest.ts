// The save_document input for the resume in the editor: the whole document and every section.
import type { SaveDocumentInput } from '../records/documentInputs';
import type { Resume, ResumeSection } from '../records/document';

function epochOf(iso: unknown, now: number): number {
  if (typeof iso !== 'string') return now;
  const parsed = Date.parse(iso);
  return Number.isFinite(parsed) ? parsed : now;
}

export function buildSaveInput(resume: Resume, sections: ResumeSection[], now = Date.now()): SaveDocumentInput {
  return {
    id: resume.id,
    title: resume.title,
    template: resume.template,
    language: resume.language,
    themeJson: JSON.stringify(resume.themeConfig),
    targetJobTitle: resume.targetJobTitle,
    targetCompany: resume.targetCompany,
    sections: sections.map((section) => ({
      id: section.id,
      documentId: section.resumeId || resume.id,
      sectionType: section.type,
      title: section.title,
      sortOrder: section.sortOrder,
      visible: section.visible,
      content: section.content,
      createdAtEpochMs: epochOf(section.createdAt, now),
      updatedAtEpochMs: epochOf(section.updatedAt, now),
    })),
  };
}

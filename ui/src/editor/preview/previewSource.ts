// What a preview is made from: deep copies of the resume's theme and sections with their key,
// so later edits cannot change a PDF that is being made.
import type { Resume, ResumeSection, ThemeConfig } from '../../records/document';
import { previewKey, type PreviewMode } from './previewKey';

export interface PreviewSource {
  key: string;
  mode: PreviewMode;
  title: string;
  language: string;
  template: string;
  themeConfig: ThemeConfig;
  sections: ResumeSection[];
  resume: Resume;
}

export function makePreviewSource(resume: Resume | null, sections: ResumeSection[], mode: PreviewMode): PreviewSource | null {
  if (!resume) return null;
  const copies = structuredClone(sections);
  return {
    key: previewKey(resume, copies, mode),
    mode,
    title: resume.title,
    language: resume.language,
    template: resume.template,
    themeConfig: structuredClone(resume.themeConfig),
    sections: copies,
    resume,
  };
}

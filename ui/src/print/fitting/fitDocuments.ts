// The fitting of resumes on their way into storage: a document the AI features are creating,
// and a resume after a tailoring edit, with the sections the user locked left as they are.

import type { Resume } from '../../records/document';
import type { FitOptions, FitSection } from '../budget/applyPageBudget';
import { jobKeywords, type JobKeywordSource } from '../budget/relevance';
import { buildFitProbeResume, toExportResume } from './fitInput';
import { parseThemeJson } from './fitTheme';
import { fitResumeToOnePage } from './fitResumeToOnePage';

export interface FitDocumentInput {
  title: string;
  template: string;
  language: string;
  sections: FitSection[];
  themeJson: string;
  targetJobTitle?: string | null;
}

function fittedContents<T extends { content: Record<string, unknown> }>(sections: readonly T[], fitted: Resume): T[] {
  return sections.map((section, position) => ({ ...section, content: fitted.sections[position]?.content ?? section.content }));
}

export async function fitDocumentToOnePage<T extends FitDocumentInput>(documentInput: T, options: FitOptions = {}): Promise<T> {
  const input = {
    title: documentInput.title,
    template: documentInput.template || 'classic',
    language: documentInput.language || 'en',
    sections: documentInput.sections,
  };
  const probe = buildFitProbeResume(input, parseThemeJson(documentInput.themeJson), { targetJobTitle: documentInput.targetJobTitle });
  const printed = await fitResumeToOnePage(probe, options);
  printed.document.close();
  return { ...documentInput, themeJson: JSON.stringify(printed.resume.themeConfig), sections: fittedContents(documentInput.sections, printed.resume) };
}

export async function fitTailoredResume(resume: Resume, { job, lockedSectionIds }: { job: JobKeywordSource | null; lockedSectionIds: readonly string[] }): Promise<Resume> {
  const locked = new Set(lockedSectionIds);
  const lockedIndices = resume.sections.flatMap((section, position) => (locked.has(section.id) ? [position] : []));
  const printed = await fitResumeToOnePage(toExportResume(resume, resume.sections), { keywords: jobKeywords(job), lockedIndices });
  printed.document.close();
  return { ...resume, themeConfig: printed.resume.themeConfig, sections: fittedContents(resume.sections, printed.resume) };
}

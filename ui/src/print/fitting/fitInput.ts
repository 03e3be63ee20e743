// The forms a resume takes on its way through the fitting: the clean export copy, the working
// form with a complete theme, the probe resume printed for a working form, and the fitted
// theme and contents put back into a resume by section position.

import { DESKTOP_USER_ID, type Resume, type ResumeSection, type ThemeConfig } from '../../records/document';
import type { FitSection } from '../budget/applyPageBudget';
import { parseThemeJson } from './fitTheme';

export interface FitInput {
  theme: ThemeConfig;
  template: string;
  title: string;
  language: string;
  sections: FitSection[];
}

export interface FitResult {
  theme: ThemeConfig;
  sections: FitSection[];
}

function isoOrNow(value: string): string {
  const time = Date.parse(value);
  return new Date(Number.isNaN(time) ? Date.now() : time).toISOString();
}

export function toExportResume(resume: Resume, sections: readonly ResumeSection[]): Resume {
  return {
    id: resume.id,
    userId: resume.userId,
    title: resume.title,
    template: resume.template,
    themeConfig: JSON.parse(JSON.stringify(resume.themeConfig ?? null)) as ThemeConfig,
    isDefault: resume.isDefault,
    language: resume.language,
    targetJobTitle: resume.targetJobTitle,
    targetCompany: resume.targetCompany,
    sections: sections.map((section) => ({
      id: section.id,
      resumeId: section.resumeId,
      type: section.type,
      title: section.title,
      sortOrder: section.sortOrder,
      visible: section.visible,
      content: JSON.parse(JSON.stringify(section.content ?? {})) as Record<string, unknown>,
      createdAt: isoOrNow(section.createdAt),
      updatedAt: isoOrNow(section.updatedAt),
    })),
    createdAt: isoOrNow(resume.createdAt),
    updatedAt: isoOrNow(resume.updatedAt),
  };
}

export function toFitInput(resume: Resume): FitInput {
  return {
    theme: parseThemeJson(JSON.stringify(resume.themeConfig ?? {})),
    template: resume.template,
    title: resume.title,
    language: resume.language,
    sections: resume.sections.map((section) => ({
      sectionType: section.type,
      title: section.title,
      sortOrder: section.sortOrder,
      visible: section.visible,
      content: section.content,
    })),
  };
}

export function applyFitResult(resume: Resume, result: FitResult): Resume {
  return {
    ...resume,
    themeConfig: result.theme,
    sections: resume.sections.map((section, position) => ({ ...section, content: result.sections[position]?.content ?? section.content })),
  };
}

export interface ProbeTarget {
  targetJobTitle?: string | null;
  targetCompany?: string | null;
}

const PROBE_ID = 'page-fit-probe';
// A probe section's id ends in its position, so a measured block leads back to its section.
export const PROBE_SECTION_PREFIX = 'page-fit-';

export function buildFitProbeResume(
  input: Pick<FitInput, 'title' | 'template' | 'language' | 'sections'>,
  theme: ThemeConfig,
  target: ProbeTarget = {},
): Resume {
  const now = new Date().toISOString();
  return {
    id: PROBE_ID,
    userId: DESKTOP_USER_ID,
    title: input.title,
    template: input.template,
    themeConfig: theme,
    isDefault: false,
    language: input.language,
    targetJobTitle: target.targetJobTitle ?? null,
    targetCompany: target.targetCompany ?? null,
    sections: input.sections.map((section, position) => ({
      id: `${PROBE_SECTION_PREFIX}${position}`,
      resumeId: PROBE_ID,
      type: section.sectionType,
      title: section.title,
      sortOrder: section.sortOrder ?? position,
      visible: section.visible ?? true,
      content: section.content,
      createdAt: now,
      updatedAt: now,
    })),
    createdAt: now,
    updatedAt: now,
  };
}

// What every generated resume starts from: the request a generation takes, the theme it is
// stored with, and the starter sections the model fills.
import type { JobContext } from '../../jobs/postingParse';
import type { GeneratedDocumentInput } from '../../print/acceptance/generatedDocument';
import type { FitSection } from '../../print/budget/applyPageBudget';
import { fitThemeDefaults } from '../../print/fitting/fitTheme';
import type { CareerProfile } from '../../records/careerProfile';

export type GeneratedResume = GeneratedDocumentInput & { targetJobTitle: string | null; targetCompany: string | null };
export type GeneratedSection = FitSection & { sortOrder: number; visible: boolean };

export interface LockedSection {
  sectionType: string;
  title: string;
  moduleId?: string;
  content: Record<string, unknown>;
}

export type GenerationMode = 'full' | 'incremental';

export interface ResumeGenerationRequest {
  jobTitle: string;
  industry?: string;
  skills: string[];
  language: string;
  template?: string;
  yearsOfExperience?: string | number;
  profile: CareerProfile | null;
  profileContext?: Record<string, unknown>;
  lockedSections: LockedSection[];
  jobContext?: JobContext | null;
  systemPrompt?: string;
  mode: GenerationMode;
}

export const GENERATION_SCENARIO = 'generate-resume';

// Generated resumes start from the same theme the one-page fitting assumes for a theme it cannot read.
export const defaultThemeJson = (): string => JSON.stringify(fitThemeDefaults);

export const isChineseLanguage = (language: string): boolean => language.toLowerCase().startsWith('zh');

export const resumeTitleFor = (jobTitle: string, language: string): string => `${jobTitle}${isChineseLanguage(language) ? ' 简历' : ' Resume'}`;

const STARTER_SECTIONS: readonly [string, string, string][] = [
  ['personal_info', '个人信息', 'Personal Info'],
  ['summary', '个人简介', 'Summary'],
  ['skills', '技能特长', 'Skills'],
  ['education', '教育背景', 'Education'],
  ['certifications', '资格证书', 'Certifications'],
  ['work_experience', '工作经历', 'Work Experience'],
  ['projects', '项目经历', 'Projects'],
];

function starterContent(sectionType: string, jobTitle: string): Record<string, unknown> {
  if (sectionType === 'personal_info') return { fullName: '', email: '', phone: '', location: '', jobTitle };
  if (sectionType === 'summary') return { text: '' };
  if (sectionType === 'skills') return { categories: [] };
  return { items: [] };
}

export function starterTemplate(jobTitle: string, language: string, template: string): GeneratedResume {
  const chinese = isChineseLanguage(language);
  return {
    title: resumeTitleFor(jobTitle, language),
    template,
    language,
    targetJobTitle: jobTitle,
    targetCompany: null,
    themeJson: defaultThemeJson(),
    sections: STARTER_SECTIONS.map(([sectionType, zhTitle, enTitle], position) => ({
      sectionType,
      title: chinese ? zhTitle : enTitle,
      sortOrder: position,
      visible: true,
      content: starterContent(sectionType, jobTitle),
    })),
  };
}

// Skills compare by their compatibility form, case folded.
export const normaliseSkill = (skill: string): string => skill.normalize('NFKC').trim().toLowerCase();

// A stream call aborted by the caller ends the run with the signal's own reason.
export const rethrowAbort = (signal: AbortSignal | undefined) => (error: unknown): never => {
  signal?.throwIfAborted();
  throw error;
};

// What every generated resume starts from: the request a generation takes, the theme it is
// stored with, and the starter sections the model fills.
import type { JobContext } from '../../jobs/postingParse';
import type { GeneratedDocumentInput } from '../../print/acceptance/generatedDocument';
import type { FitSection } from '../../print/budget/applyPageBudget';
import type { CareerProfile } from '../../records/careerProfile';
import type { ThemeConfig } from '../../records/document';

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

export const DEFAULT_RESUME_THEME: ThemeConfig = {
  primaryColor: '#2563EB',
  accentColor: '#7C3AED',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.6,
  margin: { top: 24, right: 24, bottom: 24, left: 24 },
  sectionSpacing: 16,
  avatarStyle: 'oneInch',
};

export const defaultThemeJson = (): string => JSON.stringify(DEFAULT_RESUME_THEME);

export const isChineseLanguage = (language: string): boolean => language.toLowerCase().startsWith('zh');

export const resumeTitleFor = (jobTitle: string, language: string): string => `${jobTitle}${isChineseLanguage(language) ? ' 简历' : ' Resume'}`;

export function newGeneratedId(): string {
  return globalThis.crypto?.randomUUID?.() ?? `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
}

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

// The records a template module receives and the shape of a module.
import type { ComponentType } from 'react';
import type { ThemeConfig } from '../records/document';
import type { SectionType } from './ids';

export type Content = Record<string, unknown>;

export interface CustomLink {
  label?: string;
  url?: string;
}

export interface PersonalInfo {
  fullName?: string;
  jobTitle?: string;
  avatar?: string;
  phone?: string;
  email?: string;
  location?: string;
  website?: string;
  linkedin?: string;
  github?: string;
  wechat?: string;
  age?: string;
  gender?: string;
  hometown?: string;
  politicalStatus?: string;
  educationLevel?: string;
  ethnicity?: string;
  maritalStatus?: string;
  yearsOfExperience?: string;
  availability?: string;
  expectedSalary?: string;
  customLinks?: CustomLink[];
}

export interface RenderSection {
  id: string;
  type: SectionType;
  title: string;
  visible: boolean;
  sortOrder: number;
  content: Content;
}

// Theme records arrive from stored JSON, the fitting and AI output: any field may be missing.
export type ThemeInput = Partial<ThemeConfig>;

export interface RenderResume {
  id: string;
  title: string;
  template: string;
  language: string;
  themeConfig: ThemeInput;
  personalInfo: PersonalInfo;
  sections: RenderSection[];
}

// What the templates read of a resume: the interface's Resume, with every field allowed to be
// absent because records also come from the fitting, AI generation and sample files.
export interface ResumeSectionInput {
  id: string;
  resumeId?: string;
  type: string;
  title: string;
  sortOrder: number;
  visible: boolean;
  content: unknown;
  createdAt?: string;
  updatedAt?: string;
}

export interface ResumeInput {
  id: string;
  title: string;
  template: string;
  language: string;
  themeConfig?: ThemeInput;
  sections: ResumeSectionInput[];
  targetJobTitle?: string | null;
  targetCompany?: string | null;
}

export interface TemplateModule {
  id: string;
  name: string;
  PreviewComponent: ComponentType<{ resume: RenderResume }>;
  buildHtml: (resume: RenderResume) => string;
}

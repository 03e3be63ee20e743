// The normalised resume as the input of `import_document`: one section a part, the personal one
// always. The host numbers the sections by position and makes them visible.
import type { ImportDocumentInput, ImportSectionInput } from '../records/documentInputs';
import { PERSONAL_KEYS, type NormalizedResume } from './normalizeImportedResume';

export interface ImportTarget {
  language: string;
  template?: string | null;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
  fallbackTitle?: string;
}

const TITLES: Record<string, [zh: string, en: string]> = {
  personal_info: ['个人信息', 'Personal Info'],
  summary: ['个人简介', 'Summary'],
  work_experience: ['工作经历', 'Work Experience'],
  education: ['教育背景', 'Education'],
  skills: ['技能特长', 'Skills'],
  projects: ['项目经历', 'Projects'],
  certifications: ['资格证书', 'Certifications'],
  languages: ['语言能力', 'Languages'],
};

const newId = () => crypto.randomUUID();

export function buildImportDocumentInput(resume: NormalizedResume, target: ImportTarget): ImportDocumentInput {
  const chinese = target.language.toLowerCase().startsWith('zh');
  const section = (sectionType: string, content: Record<string, unknown>): ImportSectionInput => ({
    sectionType,
    title: TITLES[sectionType][chinese ? 0 : 1],
    content,
  });
  const personal: Record<string, unknown> = {};
  for (const key of PERSONAL_KEYS) personal[key] = resume.personalInfo[key] ?? '';
  if (resume.personalInfo.customLinks) personal.customLinks = resume.personalInfo.customLinks;
  const sections: ImportSectionInput[] = [section('personal_info', personal)];
  if (resume.summary) sections.push(section('summary', { text: resume.summary }));
  if (resume.workExperience) {
    sections.push(
      section('work_experience', {
        items: resume.workExperience.map((entry) => ({
          id: newId(),
          company: entry.company,
          position: entry.position,
          location: entry.location || '',
          startDate: entry.startDate,
          endDate: entry.endDate,
          current: entry.current,
          description: entry.description,
          technologies: entry.technologies,
          highlights: entry.highlights,
        })),
      }),
    );
  }
  if (resume.education) {
    sections.push(
      section('education', {
        items: resume.education.map((entry) => ({
          id: newId(),
          institution: entry.institution,
          degree: entry.degree,
          field: entry.field,
          location: entry.location || '',
          startDate: entry.startDate,
          endDate: entry.endDate,
          gpa: entry.gpa || '',
          highlights: entry.highlights,
        })),
      }),
    );
  }
  if (resume.skills) sections.push(section('skills', { categories: resume.skills.map((group) => ({ id: newId(), name: group.name, skills: group.skills })) }));
  if (resume.projects) {
    sections.push(
      section('projects', {
        items: resume.projects.map((entry) => ({
          id: newId(),
          name: entry.name,
          url: entry.url || '',
          startDate: entry.startDate || '',
          endDate: entry.endDate || '',
          description: entry.description,
          technologies: entry.technologies,
          highlights: entry.highlights,
        })),
      }),
    );
  }
  if (resume.certifications) {
    sections.push(section('certifications', { items: resume.certifications.map((entry) => ({ id: newId(), name: entry.name, issuer: entry.issuer, date: entry.date, url: entry.url || '' })) }));
  }
  if (resume.languages) {
    sections.push(section('languages', { items: resume.languages.map((entry) => ({ id: newId(), language: entry.language, proficiency: entry.proficiency, description: entry.description || '' })) }));
  }
  return {
    title: resume.personalInfo.fullName || target.fallbackTitle || (chinese ? '未命名简历' : 'Untitled Resume'),
    template: target.template || 'classic',
    language: chinese ? 'zh' : 'en',
    targetJobTitle: target.targetJobTitle || null,
    targetCompany: target.targetCompany || null,
    sections,
  };
}

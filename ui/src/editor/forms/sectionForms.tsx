// The form of each section type.
import type { ComponentType } from 'react';
import { GithubForm } from './GithubForm';
import type { SectionFormProps } from './formTypes';
import { CertificationsForm, CustomForm, EducationForm, LanguagesForm, SummaryForm, WorkExperienceForm } from './listForms';
import { PersonalInfoForm } from './PersonalInfoForm';
import { QrCodesForm } from './QrCodesForm';
import { ProjectsForm, SkillsForm } from './sortableForms';

export const SECTION_FORMS: Record<string, ComponentType<SectionFormProps>> = {
  personal_info: PersonalInfoForm,
  summary: SummaryForm,
  work_experience: WorkExperienceForm,
  education: EducationForm,
  skills: SkillsForm,
  projects: ProjectsForm,
  certifications: CertificationsForm,
  languages: LanguagesForm,
  github: GithubForm,
  qr_codes: QrCodesForm,
  custom: CustomForm,
};

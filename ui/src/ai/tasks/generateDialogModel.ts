// The generate dialog's rules: the fact source a posting offers, the mode in effect, the sections
// that can be kept as saved, when generating is allowed, and the request the dialog starts.
import type { JobContext } from '../../jobs/postingParse';
import { hasUsableJobContext } from '../../jobs/postingParse';
import { careerProfileToSections, isCareerProfileEmpty, savedProfileContext, type ProfileSection } from '../../profile/profileSections';
import type { CareerProfile } from '../../records/careerProfile';
import type { LockedSection } from '../generation/generatedResume';
import type { GenerationLabels, GenerationTaskRequest } from './generationEngine';

export type FactSource = 'both' | 'description' | 'parsed';

// Which parts of the posting a tailored resume can draw on; null when it has none.
export function factSource(context: JobContext | null | undefined): FactSource | null {
  if (!context || !hasUsableJobContext(context)) return null;
  const parsed = (context.mustHave?.length ?? 0) > 0 || (context.responsibilities?.length ?? 0) > 0;
  if (context.jdText && parsed) return 'both';
  return context.jdText ? 'description' : 'parsed';
}

export type GenerationMode = GenerationTaskRequest['mode'];

export interface TargetChoice {
  aiAuthored: boolean;
  hasJob: boolean;
  profileEmpty: boolean;
}

// Keeping the saved sections and writing only a summary needs a profile to keep, and makes no
// sense when the model writes for a posting or authors freely.
export function effectiveMode(chosen: GenerationMode, target: TargetChoice): GenerationMode {
  return chosen === 'incremental' && !target.aiAuthored && !target.hasJob && !target.profileEmpty ? 'incremental' : 'full';
}

export const PERSONAL_INFO_KEY = 'personal_info';
const LOCKABLE_TYPES = ['personal_info', 'summary', 'work_experience', 'education', 'skills', 'projects', 'certifications', 'languages'];

export interface LockChoice {
  key: string;
  // A section type to name through the section texts, or the custom module's own label.
  sectionType: string;
  label?: string;
  fixed: boolean;
}

export function sectionKey(section: Pick<ProfileSection, 'sectionType' | 'moduleId'>): string {
  return section.sectionType === 'custom' ? `custom:${section.moduleId ?? ''}` : section.sectionType;
}

export function profileSections(profile: CareerProfile | null): ProfileSection[] {
  return profile ? careerProfileToSections(profile, () => '') : [];
}

// Personal information always comes first and is always kept; then each section type the profile
// holds, in resume order; then each custom module under its own title (the converter titles
// untitled ones in Chinese), numbered when titles repeat.
export function lockChoices(profile: CareerProfile | null, customFallback: string): LockChoice[] {
  const sections = profileSections(profile);
  const moduleTitles = new Map((profile?.modules ?? []).map((module) => [module.id, typeof module.title === 'string' ? module.title.trim() : '']));
  const types = new Set(sections.map((section) => section.sectionType));
  const choices: LockChoice[] = [{ key: PERSONAL_INFO_KEY, sectionType: PERSONAL_INFO_KEY, fixed: true }];
  for (const type of LOCKABLE_TYPES) {
    if (type !== PERSONAL_INFO_KEY && types.has(type)) choices.push({ key: type, sectionType: type, fixed: false });
  }
  const customs = sections.filter((section) => section.sectionType === 'custom' && section.moduleId);
  const titleOf = (section: ProfileSection) => moduleTitles.get(section.moduleId ?? '') || customFallback;
  const counts = new Map<string, number>();
  for (const section of customs) counts.set(titleOf(section), (counts.get(titleOf(section)) ?? 0) + 1);
  const seen = new Map<string, number>();
  for (const section of customs) {
    const title = titleOf(section);
    const position = (seen.get(title) ?? 0) + 1;
    seen.set(title, position);
    choices.push({ key: sectionKey(section), sectionType: 'custom', label: (counts.get(title) ?? 0) > 1 ? `${title} (${position})` : title, fixed: false });
  }
  return choices;
}

// What the dialog puts into the kept personal information: a title and years typed for this
// resume replace the saved ones; a posting's title only fills an empty one.
interface TypedPersonalInfo {
  jobTitle: string;
  typedTitle: boolean;
  yearsOfExperience: string;
}

function withTypedPersonalInfo(content: Record<string, unknown>, typed: TypedPersonalInfo): Record<string, unknown> {
  const next = { ...content };
  const savedTitle = typeof content.jobTitle === 'string' ? content.jobTitle.trim() : '';
  if (typed.jobTitle && (typed.typedTitle || savedTitle === '')) next.jobTitle = typed.jobTitle;
  if (typed.yearsOfExperience) next.yearsOfExperience = typed.yearsOfExperience;
  return next;
}

export function lockedSectionsFor(sections: readonly ProfileSection[], chosen: ReadonlySet<string>, typed: TypedPersonalInfo): LockedSection[] {
  return sections
    .filter((section) => section.sectionType === PERSONAL_INFO_KEY || chosen.has(sectionKey(section)))
    .map((section) => ({
      sectionType: section.sectionType,
      title: section.title,
      content: section.sectionType === PERSONAL_INFO_KEY ? withTypedPersonalInfo(section.content, typed) : section.content,
      ...(section.moduleId ? { moduleId: section.moduleId } : {}),
    }));
}

// Typed skills are separated by commas, ASCII or full-width.
export function splitSkills(text: string): string[] {
  return text
    .split(/[,，]/)
    .map((skill) => skill.trim())
    .filter(Boolean);
}

export interface DialogForm {
  jobId: string | null;
  aiAuthored: boolean;
  mode: GenerationMode;
  lockedKeys: ReadonlySet<string>;
  template: string;
  jobTitle: string;
  yearsOfExperience: string;
  skills: string;
  industry: string;
  language: string;
}

export interface DialogData {
  profile: CareerProfile | null;
  profileLoaded: boolean;
  jobContext: JobContext | null;
  submitting: boolean;
}

export function targetTitle(form: DialogForm, data: DialogData): string {
  return (form.jobId ? (data.jobContext?.title ?? '') : form.jobTitle).trim();
}

export function canGenerate(form: DialogForm, data: DialogData): boolean {
  if (!data.profileLoaded || data.submitting || !targetTitle(form, data)) return false;
  if (!form.jobId) return true;
  if (!hasUsableJobContext(data.jobContext)) return false;
  return form.aiAuthored || !isCareerProfileEmpty(data.profile);
}

export function buildGenerationRequest(form: DialogForm, data: DialogData, labels: GenerationLabels, systemPrompt: string | undefined): GenerationTaskRequest {
  const hasJob = Boolean(form.jobId);
  const profileEmpty = isCareerProfileEmpty(data.profile);
  const useProfile = !form.aiAuthored && !profileEmpty;
  const years = !hasJob && !form.aiAuthored ? form.yearsOfExperience.trim() : '';
  const typed = { jobTitle: targetTitle(form, data), typedTitle: !hasJob, yearsOfExperience: years };
  const request: GenerationTaskRequest = {
    jobTitle: targetTitle(form, data),
    industry: hasJob ? '' : form.industry.trim(),
    skills: splitSkills(form.skills),
    language: form.language,
    template: form.template,
    profile: data.profile,
    lockedSections: useProfile ? lockedSectionsFor(profileSections(data.profile), form.lockedKeys, typed) : [],
    jobContext: hasJob ? data.jobContext : null,
    mode: effectiveMode(form.mode, { aiAuthored: form.aiAuthored, hasJob, profileEmpty }),
    jobId: form.jobId,
    aiAuthored: form.aiAuthored,
    labels,
  };
  if (useProfile && !hasJob) request.profileContext = savedProfileContext(data.profile);
  if (years) request.yearsOfExperience = years;
  if (systemPrompt) request.systemPrompt = systemPrompt;
  return request;
}

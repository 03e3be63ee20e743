// The jobs page's shared rules: the first tab, the resumes to link and the remembered one, the
// career profile as a resume for fit scoring, and the Library tab's filters.
import type { CareerProfile } from '../../records/careerProfile';
import type { Resume } from '../../records/document';
import { careerProfileToSections } from '../../profile/profileSections';

export type JobsTab = 'search' | 'paste' | 'library';

export interface ResumeChoice {
  id: string;
  title: string;
}

export function resumeChoices(documents: unknown[]): ResumeChoice[] {
  return documents.flatMap((document) => {
    if (typeof document !== 'object' || document === null) return [];
    const { id, title } = document as { id?: unknown; title?: unknown };
    return typeof id === 'string' ? [{ id, title: typeof title === 'string' ? title : id }] : [];
  });
}

export const LAST_RESUME_KEY = 'vendrasi.jobs.lastResumeId';

export function initialTab(search: { tab?: string }): JobsTab {
  return search.tab === 'library' ? 'library' : 'search';
}

// Storage may be unavailable (private mode, a full quota): that reads as no id, and a write
// that fails changes nothing the user depends on.
export function readLastResumeId(resumeIds: string[]): string {
  let stored: string | null = null;
  try {
    stored = window.localStorage.getItem(LAST_RESUME_KEY);
  } catch {
    stored = null;
  }
  return stored && resumeIds.includes(stored) ? stored : '';
}

export function writeLastResumeId(id: string): void {
  try {
    if (id) window.localStorage.setItem(LAST_RESUME_KEY, id);
    else window.localStorage.removeItem(LAST_RESUME_KEY);
  } catch {
    // Not remembering the pick costs only a new pick next time.
  }
}

const randomUuid = () => globalThis.crypto.randomUUID();

export function profileAsResume(profile: CareerProfile, now: Date = new Date(), makeId: () => string = randomUuid): Resume | null {
  const sections = careerProfileToSections(profile, makeId);
  if (sections.length === 0) return null;
  const at = now.toISOString();
  return {
    id: 'career-profile',
    userId: 'local',
    title: 'Career Profile',
    template: 'classic',
    language: 'zh',
    isDefault: false,
    targetJobTitle: null,
    targetCompany: null,
    createdAt: at,
    updatedAt: at,
    themeConfig: {
      primaryColor: '#1a1a1a',
      accentColor: '#3b82f6',
      fontFamily: 'Inter',
      fontSize: 'medium',
      lineSpacing: 1.5,
      margin: { top: 20, right: 20, bottom: 20, left: 20 },
      sectionSpacing: 16,
      avatarStyle: 'oneInch',
    },
    sections: sections.map((section, index) => ({
      id: `profile-${index}`,
      resumeId: 'career-profile',
      type: section.sectionType,
      title: section.title,
      content: section.content,
      sortOrder: index,
      visible: true,
      createdAt: at,
      updatedAt: at,
    })),
  };
}

export type LibrarySource = '' | 'ncss' | 'manual' | 'web';
export type LibraryBody = 'all' | 'unparsed' | 'parsed' | 'thin' | 'empty';

export interface LibraryFilters {
  keyword: string;
  city: string;
  source: LibrarySource;
  body: LibraryBody;
}

export const initialLibraryFilters: LibraryFilters = { keyword: '', city: '', source: '', body: 'all' };

export const LIBRARY_LIMIT = 200;

export function libraryQuery(filters: LibraryFilters): Record<string, unknown> {
  return { keyword: filters.keyword, city: filters.city, source: filters.source, body: filters.body, limit: LIBRARY_LIMIT };
}

export function filtersInUse(filters: LibraryFilters): boolean {
  return filters.keyword !== '' || filters.city !== '' || filters.source !== '' || filters.body !== 'all';
}

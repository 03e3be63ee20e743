// Fills the resume in the editor from the career profile.
import { getCareerProfile } from '../desktop/client';
import type { CareerProfile } from '../records/careerProfile';
import { isoTime, type ResumeSection } from '../records/document';
import { mergeProfileIntoSections, isCareerProfileEmpty } from '../profile/profileSections';
import { useCurrentResumeStore } from './currentResumeStore';
import { makeClientId } from './ids';

export type FillOutcome = 'filled' | 'empty' | 'failed';

function epochOr(iso: string, fallback: number): number {
  const value = Date.parse(iso);
  return Number.isFinite(value) ? value : fallback;
}

export async function fillFromCareerProfile(): Promise<FillOutcome> {
  try {
    const profile = (await getCareerProfile()) as CareerProfile;
    if (isCareerProfileEmpty(profile)) return 'empty';
    const { currentResume, sections } = useCurrentResumeStore.getState();
    const resumeId = currentResume?.id ?? '';
    const now = Date.now();
    const records = sections.map((section) => ({
      id: section.id,
      documentId: section.resumeId || resumeId,
      sectionType: section.type,
      title: section.title,
      sortOrder: section.sortOrder,
      visible: section.visible,
      content: section.content,
      createdAtEpochMs: epochOr(section.createdAt, now),
      updatedAtEpochMs: epochOr(section.updatedAt, now),
    }));
    const filled = mergeProfileIntoSections(records, profile, makeClientId, now);
    const at = new Date(now).toISOString();
    const restored: ResumeSection[] = filled.map((record) => ({
      id: record.id,
      resumeId: record.documentId || resumeId,
      type: record.sectionType,
      title: record.title,
      sortOrder: record.sortOrder,
      visible: record.visible,
      content: record.content,
      createdAt: isoTime(record.createdAtEpochMs) || at,
      updatedAt: at,
    }));
    useCurrentResumeStore.getState().restoreSections(restored);
    return 'filled';
  } catch (error) {
    console.error('Failed to fill resume from career profile:', error);
    return 'failed';
  }
}

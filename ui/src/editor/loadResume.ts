// What the editor opens for a route id: the stored document, or, when it cannot be had, the
// first sample document and then a blank resume, marked as not stored.
import { getDocumentOrFail, getTemplateValidationSnapshot } from '../desktop/client';
import type { SampleDocument } from '../desktop/records';
import { DESKTOP_USER_ID, isoTime, toResume, type DocumentRecord, type Resume, type ThemeConfig } from '../records/document';
import { makeClientId } from './ids';
import { errorText } from '../lib/errorText';

export type EditorLoad =
  | { kind: 'stored'; resume: Resume }
  | { kind: 'fallback'; resume: Resume; problem: { kind: 'missing' } | { kind: 'failed'; message: string } };

const LEGACY_SECTION_TYPES: Record<string, string> = { personalInfo: 'personal_info', workExperience: 'work_experience' };

const fallbackTheme: ThemeConfig = {
  primaryColor: '#1a1a1a',
  accentColor: '#3b82f6',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.5,
  margin: { top: 24, right: 24, bottom: 24, left: 24 },
  sectionSpacing: 16,
  avatarStyle: 'oneInch',
};

export function blankResume(now = new Date()): Resume {
  const id = makeClientId();
  const at = now.toISOString();
  const section = (type: string, title: string, content: Record<string, unknown>, sortOrder: number) => ({
    id: makeClientId(),
    resumeId: id,
    type,
    title,
    sortOrder,
    visible: true,
    content,
    createdAt: at,
    updatedAt: at,
  });
  return {
    id,
    userId: DESKTOP_USER_ID,
    title: 'New Resume',
    template: 'classic',
    language: 'en',
    isDefault: true,
    targetJobTitle: null,
    targetCompany: null,
    themeConfig: structuredClone(fallbackTheme),
    createdAt: at,
    updatedAt: at,
    sections: [
      section('personal_info', 'Personal Info', { fullName: '', jobTitle: '', email: '', phone: '', location: '' }, 0),
      section('summary', 'Summary', { text: '' }, 1),
      section('work_experience', 'Work Experience', { items: [] }, 2),
      section('education', 'Education', { items: [] }, 3),
      section('certifications', 'Certifications', { items: [] }, 4),
      section('skills', 'Skills', { categories: [] }, 5),
    ],
  };
}

export function sampleDocumentToResume(sample: SampleDocument): Resume {
  const { metadata } = sample;
  const theme = (sample.theme ?? {}) as Partial<Record<string, unknown>>;
  const margin = (theme.margin ?? {}) as Partial<Record<string, unknown>>;
  const pick = <T,>(value: unknown, fallback: T): T => (value ? (value as T) : fallback);
  const side = (key: string) => (typeof margin[key] === 'number' ? (margin[key] as number) : 24);
  const themeConfig: ThemeConfig = {
    primaryColor: pick(theme.primaryColor, fallbackTheme.primaryColor),
    accentColor: pick(theme.accentColor, fallbackTheme.accentColor),
    fontFamily: pick(theme.fontFamily, fallbackTheme.fontFamily),
    fontSize: pick(theme.fontSize, fallbackTheme.fontSize),
    lineSpacing: pick(theme.lineSpacing, fallbackTheme.lineSpacing),
    sectionSpacing: pick(theme.sectionSpacing, fallbackTheme.sectionSpacing),
    margin: { top: side('top'), right: side('right'), bottom: side('bottom'), left: side('left') },
    avatarStyle: theme.avatarStyle === 'circle' ? 'circle' : 'oneInch',
  };
  if (typeof theme.fontScale === 'number' && theme.fontScale >= 1) themeConfig.fontScale = theme.fontScale;
  return {
    id: metadata.id,
    userId: DESKTOP_USER_ID,
    title: metadata.title,
    template: metadata.template,
    language: metadata.language,
    targetJobTitle: metadata.targetJobTitle,
    targetCompany: metadata.targetCompany,
    isDefault: metadata.isDefault,
    themeConfig,
    createdAt: isoTime(metadata.createdAtEpochMs),
    updatedAt: isoTime(metadata.updatedAtEpochMs),
    sections: sample.sections.map((section, position) => ({
      id: section.id,
      resumeId: section.documentId || metadata.id,
      type: LEGACY_SECTION_TYPES[section.sectionType] ?? section.sectionType,
      title: section.title,
      sortOrder: section.sortOrder ?? position,
      visible: section.visible,
      content: section.content,
      createdAt: isoTime(section.createdAtEpochMs),
      updatedAt: isoTime(section.updatedAtEpochMs),
    })),
  };
}

export async function loadEditorResume(id: string): Promise<EditorLoad> {
  let problem: { kind: 'missing' } | { kind: 'failed'; message: string };
  try {
    const record = await getDocumentOrFail(id);
    if (record) return { kind: 'stored', resume: toResume(record as DocumentRecord) };
    problem = { kind: 'missing' };
  } catch (error) {
    console.error('Failed to load resume:', error);
    problem = { kind: 'failed', message: errorText(error) };
  }
  const snapshot = await getTemplateValidationSnapshot();
  const sample = snapshot.documents?.[0];
  return { kind: 'fallback', resume: sample ? sampleDocumentToResume(sample) : blankResume(), problem };
}

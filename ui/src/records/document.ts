// The document records the host answers with, and the interface's Resume model made from them.
// Theme and content texts arrive unparsed; the conversions here parse them leniently, so a
// damaged stored text shows as defaults instead of breaking a view.

export interface DocumentSummary {
  id: string;
  title: string;
  template: string;
  language: string;
  themeJson: string;
  isDefault: boolean;
  targetJobTitle: string | null;
  targetCompany: string | null;
  origin: string;
  createdAtEpochMs: number;
  updatedAtEpochMs: number;
}

export interface DocumentSectionRecord {
  id: string;
  documentId: string;
  sectionType: string;
  title: string;
  sortOrder: number | null;
  visible: boolean;
  contentJson: string;
  createdAtEpochMs: number;
  updatedAtEpochMs: number;
}

export interface DocumentRecord extends DocumentSummary {
  sections: DocumentSectionRecord[];
}

export interface ThemeMargin {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export type AvatarStyle = 'circle' | 'oneInch';

export interface ThemeConfig {
  primaryColor: string;
  accentColor: string;
  fontFamily: string;
  fontSize: string;
  lineSpacing: number;
  margin: ThemeMargin;
  sectionSpacing: number;
  avatarStyle: AvatarStyle;
  fontScale?: number;
}

export interface ResumeSection {
  id: string;
  resumeId: string;
  type: string;
  title: string;
  sortOrder: number;
  visible: boolean;
  content: Record<string, unknown>;
  createdAt: string;
  updatedAt: string;
}

export interface Resume {
  id: string;
  userId: string;
  title: string;
  template: string;
  themeConfig: ThemeConfig;
  isDefault: boolean;
  language: string;
  targetJobTitle: string | null;
  targetCompany: string | null;
  sections: ResumeSection[];
  createdAt: string;
  updatedAt: string;
}

export const DESKTOP_USER_ID = 'desktop-workspace';

export const defaultThemeConfig: ThemeConfig = {
  primaryColor: '#1a1a1a',
  accentColor: '#ec4899',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.5,
  margin: { top: 24, right: 24, bottom: 24, left: 24 },
  sectionSpacing: 16,
  avatarStyle: 'oneInch',
};

// Older stores wrote these two section types in camel case.
const LEGACY_SECTION_TYPES: Record<string, string> = {
  personalInfo: 'personal_info',
  workExperience: 'work_experience',
};

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function parseJsonObject(text: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(text);
    return isPlainObject(value) ? value : {};
  } catch {
    return {};
  }
}

function stringOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' ? value : fallback;
}

export function normalizeThemeConfig(themeJson: string): ThemeConfig {
  const stored = parseJsonObject(themeJson);
  const margin = isPlainObject(stored.margin) ? stored.margin : {};
  const defaults = defaultThemeConfig;
  const theme: ThemeConfig = {
    primaryColor: stringOr(stored.primaryColor, defaults.primaryColor),
    accentColor: stringOr(stored.accentColor, defaults.accentColor),
    fontFamily: stringOr(stored.fontFamily, defaults.fontFamily),
    fontSize: stringOr(stored.fontSize, defaults.fontSize),
    lineSpacing: numberOr(stored.lineSpacing, defaults.lineSpacing),
    margin: {
      top: numberOr(margin.top, defaults.margin.top),
      right: numberOr(margin.right, defaults.margin.right),
      bottom: numberOr(margin.bottom, defaults.margin.bottom),
      left: numberOr(margin.left, defaults.margin.left),
    },
    sectionSpacing: numberOr(stored.sectionSpacing, defaults.sectionSpacing),
    avatarStyle: stored.avatarStyle === 'circle' ? 'circle' : 'oneInch',
  };
  if (typeof stored.fontScale === 'number' && stored.fontScale >= 1) {
    theme.fontScale = stored.fontScale;
  }
  return theme;
}

// A stored time that no date can hold (beyond ±8.64e15 ms, or not a number) reads as unknown, an
// empty text, rather than failing every view that shows the record.
export function isoTime(epochMs: number): string {
  const date = new Date(epochMs);
  return Number.isNaN(date.getTime()) ? '' : date.toISOString();
}

function toResumeSection(
  section: DocumentSectionRecord,
  documentId: string,
  position: number,
): ResumeSection {
  return {
    id: section.id,
    resumeId:
      typeof section.documentId === 'string' && section.documentId !== ''
        ? section.documentId
        : documentId,
    type: LEGACY_SECTION_TYPES[section.sectionType] ?? section.sectionType,
    title: section.title,
    sortOrder: section.sortOrder ?? position,
    visible: section.visible,
    content: parseJsonObject(section.contentJson),
    createdAt: isoTime(section.createdAtEpochMs),
    updatedAt: isoTime(section.updatedAtEpochMs),
  };
}

export function toResumeSummary(summary: DocumentSummary): Resume {
  return {
    id: summary.id,
    userId: DESKTOP_USER_ID,
    title: summary.title,
    template: summary.template,
    themeConfig: normalizeThemeConfig(summary.themeJson),
    isDefault: summary.isDefault,
    language: summary.language,
    targetJobTitle: summary.targetJobTitle,
    targetCompany: summary.targetCompany,
    sections: [],
    createdAt: isoTime(summary.createdAtEpochMs),
    updatedAt: isoTime(summary.updatedAtEpochMs),
  };
}

export function toResume(record: DocumentRecord): Resume {
  return {
    ...toResumeSummary(record),
    sections: record.sections.map((section, position) =>
      toResumeSection(section, record.id, position),
    ),
  };
}

// The dashboard's worked-out labels: data size, relative time, target, motivation of the day,
// the greeting name and the placeholder tiles that fill the last grid row.
import type { TFunction } from 'i18next';
import type { DocumentRecord, Resume } from '../../records/document';

const MINUTE_MS = 60_000;
const DAY_MS = 86_400_000;
export const CARDS_ON_SHOW = 8;
const ROW = 4;

export function dataSizeLabel(record: unknown): string {
  const bytes = new TextEncoder().encode(JSON.stringify(record)).length;
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

export function relativeTimeLabel(updatedAt: string | undefined, t: TFunction, now = Date.now()): string {
  if (!updatedAt) return '';
  const time = Date.parse(updatedAt);
  const minutes = Math.max(1, Math.floor((now - time) / MINUTE_MS));
  if (minutes < 60) return t('dashboardRelativeMinutes', { count: minutes });
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return t('dashboardRelativeHours', { count: hours });
  const days = Math.floor(hours / 24);
  if (days < 7) return t('dashboardRelativeDays', { count: days });
  return new Date(time).toLocaleDateString();
}

// The heading names the user when a name is known; the greeting text carries its own spacing.
export function greetingHeading(name: string, t: TFunction): string {
  return name ? `${t('dashboardHeroGreeting')}${name}` : t('dashboardHeroTitle');
}

export function targetLabel(resume: Pick<Resume, 'targetCompany' | 'targetJobTitle'>): string {
  return [resume.targetCompany, resume.targetJobTitle].filter((part) => typeof part === 'string' && part.trim() !== '').join(' · ');
}

// The local calendar date counted in days since 1970, so the text turns over at local midnight.
export function motivationIndex(today = new Date()): number {
  const days = Math.floor(Date.UTC(today.getFullYear(), today.getMonth(), today.getDate()) / DAY_MS);
  return ((days % 5) + 5) % 5;
}

export type PlaceholderTile = 'create' | 'templates' | 'import';

export function placeholderTiles(cards: number): PlaceholderTile[] {
  if (cards === 0 || cards % ROW === 0) return [];
  return (['create', 'templates', 'import'] as PlaceholderTile[]).slice(0, ROW - (cards % ROW));
}

export function greetingNameOf(record: DocumentRecord | null): string {
  for (const section of record?.sections ?? []) {
    const type = section.sectionType === 'personalInfo' ? 'personal_info' : section.sectionType;
    if (type !== 'personal_info') continue;
    let content: unknown;
    try {
      content = JSON.parse(section.contentJson);
    } catch {
      continue;
    }
    if (typeof content !== 'object' || content === null || Array.isArray(content)) continue;
    const name = (content as { fullName?: unknown }).fullName;
    if (typeof name === 'string' && name.trim() !== '') return name.trim();
  }
  return '';
}

export function sortNewestFirst(documents: Resume[]): Resume[] {
  // An unknown time sorts last, so the comparison stays consistent.
  const time = (resume: Resume) => {
    const value = Date.parse(resume.updatedAt);
    return Number.isNaN(value) ? -Infinity : value;
  };
  return [...documents].sort((a, b) => (time(a) === time(b) ? 0 : time(b) > time(a) ? 1 : -1));
}

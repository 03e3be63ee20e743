// The rules of the announcement store, kept apart from it so they read and test on their own:
// which announcement comes first, the remembered show-once ids, the link button's address and
// the date the history shows.

export interface Announcement {
  id: number;
  priority: number;
  showOnce: boolean;
  title: string;
  body: string;
  buttonUrl?: string;
  buttonLabel?: string;
  startsAt?: string;
}

export const SEEN_STORAGE_KEY = 'vendrasi.announcements.seen';
export const SEEN_LIMIT = 200;

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

// The platform defines the items; a member of the wrong kind reads as absent instead of
// breaking the order or the dialog.
export function toAnnouncement(item: unknown): Announcement | null {
  if (item === null || typeof item !== 'object' || Array.isArray(item)) return null;
  const record = item as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === 'string' ? value : undefined);
  return {
    id: numberOr(record.id, 0),
    priority: numberOr(record.priority, 0),
    showOnce: record.showOnce === true,
    title: text(record.title) ?? '',
    body: text(record.body) ?? '',
    buttonUrl: text(record.buttonUrl),
    buttonLabel: text(record.buttonLabel),
    startsAt: text(record.startsAt),
  };
}

export function toAnnouncements(items: unknown[]): Announcement[] {
  return items.map(toAnnouncement).filter((item): item is Announcement => item !== null);
}

// Show-once items already dismissed stay away; of the rest the highest priority wins, and of
// equal priorities the newest (largest) id.
export function pickCurrent(items: Announcement[], seen: number[]): Announcement | null {
  const dismissed = new Set(seen);
  const candidates = items.filter((item) => !(item.showOnce && dismissed.has(item.id)));
  candidates.sort((a, b) => b.priority - a.priority || b.id - a.id);
  return candidates[0] ?? null;
}

export function parseSeenIds(stored: string | null): number[] {
  if (stored === null) return [];
  try {
    const parsed: unknown = JSON.parse(stored);
    return Array.isArray(parsed) ? parsed.filter((value): value is number => typeof value === 'number') : [];
  } catch {
    return [];
  }
}

// Appends a dismissed id once; only the latest ids are kept so the list cannot grow forever.
export function withSeenId(seen: number[], id: number): number[] {
  if (seen.includes(id)) return seen;
  return [...seen, id].slice(-SEEN_LIMIT);
}

export function readSeenIds(): number[] {
  try {
    return parseSeenIds(window.localStorage.getItem(SEEN_STORAGE_KEY));
  } catch {
    return [];
  }
}

export function storeSeenIds(seen: number[]): void {
  try {
    window.localStorage.setItem(SEEN_STORAGE_KEY, JSON.stringify(seen));
  } catch {
    // Storage refused (private mode, quota): the item simply shows again next time.
  }
}

// Only an absolute https address is opened outside the window; the answer is the normalised
// address, or null when there is no usable link.
export function usableButtonUrl(buttonUrl: string | undefined): string | null {
  const trimmed = buttonUrl?.trim() ?? '';
  if (!trimmed) return null;
  try {
    const url = new URL(trimmed);
    return url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

const ZONE_SUFFIX = /(z|[+-]\d{2}:?\d{2})$/i;

// A start time without a zone is UTC; the history shows the local calendar date, or the first
// ten characters of a text that is no date.
export function startsAtDate(startsAt: string | undefined): string {
  const text = (startsAt ?? '').trim();
  const date = text ? new Date(ZONE_SUFFIX.test(text) ? text : `${text}Z`) : new Date(Number.NaN);
  if (Number.isNaN(date.getTime())) return text.slice(0, 10);
  const two = (value: number) => String(value).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

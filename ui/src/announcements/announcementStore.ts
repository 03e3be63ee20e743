// The window's announcement store: the announcement shown now, the history list and whether
// the history is open. The frame runs `check`; the about dialog opens the history.
import { create } from 'zustand';
import { platformAnnouncements } from '../desktop/client';
import { pickCurrent, readSeenIds, storeSeenIds, toAnnouncements, withSeenId, type Announcement } from './announcementRules';

// Leaves the next announcement a moment after one is dismissed, so they do not blur together.
const RECHECK_DELAY_MS = 300;

interface AnnouncementState {
  current: Announcement | null;
  history: Announcement[];
  historyOpen: boolean;
  check(): Promise<void>;
  dismissCurrent(): void;
  openHistory(): Promise<void>;
  closeHistory(): void;
}

export const useAnnouncementStore = create<AnnouncementState>()((set, get) => ({
  current: null,
  history: [],
  historyOpen: false,

  async check() {
    if (get().current) return;
    let items: Announcement[];
    try {
      items = toAnnouncements(await platformAnnouncements());
    } catch {
      return;
    }
    // Another check may have shown one while this one waited for its answer.
    if (get().current) return;
    set({ current: pickCurrent(items, readSeenIds()) });
  },

  dismissCurrent() {
    const { current } = get();
    if (!current) return;
    if (current.showOnce) {
      const seen = readSeenIds();
      if (!seen.includes(current.id)) storeSeenIds(withSeenId(seen, current.id));
    }
    set({ current: null });
    setTimeout(() => void get().check(), RECHECK_DELAY_MS);
  },

  async openHistory() {
    let history: Announcement[] = [];
    try {
      history = toAnnouncements(await platformAnnouncements({ history: true }));
    } catch {
      history = [];
    }
    set({ history, historyOpen: true });
  },

  closeHistory() {
    set({ historyOpen: false });
  },
}));

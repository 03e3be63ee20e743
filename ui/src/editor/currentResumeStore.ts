// The resume being edited and its saving: every change marks it dirty and restarts a 500 ms
// timer, after which the whole document goes to the host in one save_document call.
import { create } from 'zustand';
import { saveDocument } from '../desktop/client';
import { errorText } from '../lib/errorText';
import type { Resume, ResumeSection, ThemeConfig } from '../records/document';
import { useEditorUiStore, snapshotOf } from './editorUiStore';
import { buildSaveInput } from './saveRequest';
import { isRecord, normalizeSectionContent } from './sectionContent';

export const SAVE_DELAY_MS = 500;

export interface TailorDraft {
  before: Resume;
  applied: Resume;
}

interface CurrentResumeState {
  currentResume: Resume | null;
  sections: ResumeSection[];
  isDirty: boolean;
  isSaving: boolean;
  _saveTimeout: ReturnType<typeof setTimeout> | null;
  lastTailorDraft: TailorDraft | null;
  // The message of the last failed save; cleared by the next successful one.
  saveError: string | null;
  // Set when the resume on show is not the stored document (it could not be read): such a
  // resume is never sent, and the page says so.
  unsavableReason: string | null;
  setResume(resume: Resume, options?: { unsavableReason?: string | null }): void;
  // The stored resume after an AI edit the host has already written: shown as one step of the
  // history, so undo takes the editor (and, by its save, the store) back to before the edit.
  showStoredEdit(resume: Resume): void;
  updateSection(id: string, patch: Record<string, unknown>): void;
  updateSectionTitle(id: string, title: string): void;
  addSection(section: ResumeSection): void;
  removeSection(id: string): void;
  reorderSections(sections: ResumeSection[]): void;
  toggleSectionVisibility(id: string): void;
  setTemplate(template: string): void;
  setTitle(title: string): void;
  updateTheme(patch: Partial<ThemeConfig>): void;
  restoreSections(sections: ResumeSection[]): void;
  commitTailorDraft(base: Resume, proposed: Resume): boolean;
  undoTailorDraft(): boolean;
  save(): Promise<void>;
  forceSave(): Promise<void>;
  _scheduleSave(): void;
  reset(): void;
}

const initial = {
  currentResume: null,
  sections: [],
  isDirty: false,
  isSaving: false,
  _saveTimeout: null,
  lastTailorDraft: null,
  saveError: null,
  unsavableReason: null,
};

function openedSections(resume: Resume): ResumeSection[] {
  return resume.sections.map((section, position) => ({
    ...section,
    sortOrder: section.sortOrder ?? position,
    content: normalizeSectionContent(section.type, section.content),
  }));
}

// Bumped by setResume and reset, so that a reply to a save of an earlier document never
// touches the state of the one now in the editor.
let generation = 0;
let savesInFlight = 0;

export const useCurrentResumeStore = create<CurrentResumeState>()((set, get) => {
  const clearTimer = () => {
    const timer = get()._saveTimeout;
    if (timer !== null) clearTimeout(timer);
  };

  // Replaces the sections (and the resume's copy of them), marks dirty and schedules a save.
  const change = (sections: ResumeSection[], resumePatch: Partial<Resume> = {}) => {
    const resume = get().currentResume;
    set({
      sections,
      currentResume: resume ? { ...resume, ...resumePatch, sections } : null,
      isDirty: true,
    });
    get()._scheduleSave();
  };

  const changeResume = (resumePatch: Partial<Resume>) => {
    const resume = get().currentResume;
    if (!resume) return;
    set({ currentResume: { ...resume, ...resumePatch }, isDirty: true });
    get()._scheduleSave();
  };

  const captureSnapshot = () => useEditorUiStore.getState().pushUndo(snapshotOf(get().sections));

  const mapSection = (id: string, update: (section: ResumeSection) => ResumeSection) =>
    get().sections.map((section) => (section.id === id ? update(section) : section));

  const saveCurrentResume = async () => {
    const { currentResume, sections, unsavableReason } = get();
    if (!currentResume || unsavableReason !== null) return;
    const ownGeneration = generation;
    const input = buildSaveInput(currentResume, sections);
    savesInFlight += 1;
    set({ isSaving: true });
    try {
      await saveDocument(input as unknown as Record<string, unknown>);
      if (ownGeneration !== generation) return;
      const now = get();
      set({ saveError: null, ...(now.currentResume === currentResume && now.sections === sections ? { isDirty: false } : {}) });
    } catch (error) {
      console.error('Failed to save resume:', error);
      if (ownGeneration === generation) set({ saveError: errorText(error) });
      throw error;
    } finally {
      savesInFlight -= 1;
      if (ownGeneration === generation) set({ isSaving: savesInFlight > 0 });
    }
  };

  return {
    ...initial,
    setResume: (resume, options = {}) => {
      clearTimer();
      generation += 1;
      savesInFlight = 0;
      const sections = openedSections(resume);
      set({
        currentResume: { ...resume, sections },
        sections,
        lastTailorDraft: null,
        isDirty: false,
        isSaving: false,
        _saveTimeout: null,
        saveError: null,
        unsavableReason: options.unsavableReason ?? null,
      });
    },
    showStoredEdit: (resume) => {
      if (get().currentResume?.id !== resume.id) return;
      captureSnapshot();
      const sections = openedSections(resume);
      set({ currentResume: { ...resume, sections }, sections, lastTailorDraft: null });
    },
    updateSection: (id, patch) => {
      captureSnapshot();
      change(
        mapSection(id, (section) => ({
          ...section,
          content: { ...(isRecord(section.content) ? section.content : {}), ...(isRecord(patch) ? patch : {}) },
        })),
      );
    },
    updateSectionTitle: (id, title) => {
      captureSnapshot();
      change(mapSection(id, (section) => ({ ...section, title })));
    },
    addSection: (section) => {
      captureSnapshot();
      change([...get().sections, section]);
    },
    removeSection: (id) => {
      captureSnapshot();
      change(get().sections.filter((section) => section.id !== id));
    },
    reorderSections: (sections) => {
      captureSnapshot();
      change(sections);
    },
    toggleSectionVisibility: (id) => {
      captureSnapshot();
      change(mapSection(id, (section) => ({ ...section, visible: !section.visible })));
    },
    setTemplate: (template) => changeResume({ template }),
    setTitle: (title) => changeResume({ title }),
    updateTheme: (patch) => {
      const resume = get().currentResume;
      if (!resume) return;
      const themeConfig = { ...resume.themeConfig, ...patch };
      for (const key of Object.keys(patch) as (keyof ThemeConfig)[]) {
        if (patch[key] === undefined) delete themeConfig[key];
      }
      changeResume({ themeConfig });
    },
    restoreSections: (sections) => change(sections),
    commitTailorDraft: (base, proposed) => {
      const { currentResume, sections } = get();
      if (currentResume !== base || sections !== base.sections || proposed.id !== base.id) return false;
      const applied: Resume = { ...base, sections: proposed.sections, themeConfig: proposed.themeConfig };
      set({ currentResume: applied, sections: applied.sections, lastTailorDraft: { before: base, applied }, isDirty: true });
      get()._scheduleSave();
      return true;
    },
    undoTailorDraft: () => {
      const { lastTailorDraft, currentResume, sections } = get();
      if (!lastTailorDraft || currentResume !== lastTailorDraft.applied || sections !== lastTailorDraft.applied.sections) return false;
      const { before } = lastTailorDraft;
      set({ currentResume: before, sections: before.sections, lastTailorDraft: null, isDirty: true });
      get()._scheduleSave();
      return true;
    },
    save: async () => {
      if (get().currentResume && get().isDirty) await saveCurrentResume();
    },
    forceSave: async () => {
      clearTimer();
      set({ _saveTimeout: null });
      if (get().currentResume) await saveCurrentResume();
    },
    _scheduleSave: () => {
      clearTimer();
      const timer = setTimeout(() => {
        set({ _saveTimeout: null });
        get().save().catch(() => undefined);
      }, SAVE_DELAY_MS);
      set({ _saveTimeout: timer });
    },
    reset: () => {
      clearTimer();
      generation += 1;
      savesInFlight = 0;
      set({ ...initial });
    },
  };
});

// The undo button's rule: a committed AI proposal that is still on show counts as history.
export function canUndo(undoDepth: number, draft: TailorDraft | null, resume: Resume | null): boolean {
  return undoDepth > 0 || (draft !== null && draft.applied === resume);
}

export function undoEdit(): void {
  const store = useCurrentResumeStore.getState();
  if (store.undoTailorDraft()) return;
  const snapshot = useEditorUiStore.getState().undo(store.sections);
  if (snapshot) store.restoreSections(structuredClone(snapshot.sections));
}

export function redoEdit(): void {
  const store = useCurrentResumeStore.getState();
  const snapshot = useEditorUiStore.getState().redo(store.sections);
  if (snapshot) store.restoreSections(structuredClone(snapshot.sections));
}

// Leaving the editor must not drop an edit: a dirty resume goes out before the stores reset.
export function saveBeforeLeaving(onFailure: (message: string) => void): void {
  const store = useCurrentResumeStore.getState();
  if (store.currentResume && store.isDirty && store.unsavableReason === null) {
    store.forceSave().catch((error: unknown) => onFailure(errorText(error)));
  }
  store.reset();
}

// What the editor page shows (selection, collapsed cards, open panels) and the undo history.
// It lives as long as the interface, so panel choices carry over between documents.
import { create } from 'zustand';
import type { ResumeSection } from '../records/document';

export interface UndoSnapshot {
  sections: ResumeSection[];
  timestamp: number;
}

export const UNDO_LIMIT = 50;

export function snapshotOf(sections: ResumeSection[]): UndoSnapshot {
  return { sections: structuredClone(sections), timestamp: Date.now() };
}

interface EditorUiState {
  selectedSectionId: string | null;
  collapsedSectionIds: string[];
  showThemeEditor: boolean;
  showPreview: boolean;
  showAiChat: boolean;
  aiChatInitialPrompt: string | null;
  isSectionSidebarCollapsed: boolean;
  undoStack: UndoSnapshot[];
  redoStack: UndoSnapshot[];
  selectSection(id: string | null): void;
  toggleSectionCollapsed(id: string): void;
  expandSection(id: string): void;
  setCollapsedSections(ids: string[]): void;
  toggleThemeEditor(): void;
  togglePreview(): void;
  toggleSectionSidebar(): void;
  setSectionSidebarCollapsed(collapsed: boolean): void;
  toggleAiChat(): void;
  // Opens the chat, or keeps it open, with the prompt in its input: asking to polish a section
  // while the chat is open must not close it.
  openAiChat(prompt: string): void;
  // The chat input has taken the prompt; the same prompt asked again is put in again.
  clearAiChatPrompt(): void;
  pushUndo(snapshot: UndoSnapshot): void;
  // Both take the sections on show, so that the way back leads to exactly that state: undo
  // keeps them for redo, and redo keeps them for the next undo.
  undo(current: ResumeSection[]): UndoSnapshot | null;
  redo(current: ResumeSection[]): UndoSnapshot | null;
  clearHistory(): void;
}

export const useEditorUiStore = create<EditorUiState>()((set, get) => ({
  selectedSectionId: null,
  collapsedSectionIds: [],
  showThemeEditor: false,
  showPreview: true,
  showAiChat: false,
  aiChatInitialPrompt: null,
  isSectionSidebarCollapsed: false,
  undoStack: [],
  redoStack: [],
  selectSection: (id) => set({ selectedSectionId: id }),
  toggleSectionCollapsed: (id) =>
    set(({ collapsedSectionIds }) => ({
      collapsedSectionIds: collapsedSectionIds.includes(id)
        ? collapsedSectionIds.filter((other) => other !== id)
        : [...collapsedSectionIds, id],
    })),
  expandSection: (id) => set(({ collapsedSectionIds }) => ({ collapsedSectionIds: collapsedSectionIds.filter((other) => other !== id) })),
  setCollapsedSections: (ids) => set({ collapsedSectionIds: [...new Set(ids)] }),
  toggleThemeEditor: () => set(({ showThemeEditor }) => ({ showThemeEditor: !showThemeEditor })),
  togglePreview: () => set(({ showPreview }) => ({ showPreview: !showPreview })),
  toggleSectionSidebar: () => set(({ isSectionSidebarCollapsed }) => ({ isSectionSidebarCollapsed: !isSectionSidebarCollapsed })),
  setSectionSidebarCollapsed: (collapsed) => set({ isSectionSidebarCollapsed: collapsed }),
  toggleAiChat: () => set(({ showAiChat }) => ({ showAiChat: !showAiChat, aiChatInitialPrompt: null })),
  openAiChat: (prompt) => set({ showAiChat: true, aiChatInitialPrompt: prompt }),
  clearAiChatPrompt: () => set({ aiChatInitialPrompt: null }),
  pushUndo: (snapshot) => set(({ undoStack }) => ({ undoStack: [...undoStack.slice(-(UNDO_LIMIT - 1)), snapshot], redoStack: [] })),
  undo: (current) => {
    const { undoStack, redoStack } = get();
    const taken = undoStack.at(-1);
    if (!taken) return null;
    set({ undoStack: undoStack.slice(0, -1), redoStack: [...redoStack, snapshotOf(current)] });
    return taken;
  },
  redo: (current) => {
    const { undoStack, redoStack } = get();
    const taken = redoStack.at(-1);
    if (!taken) return null;
    set({ redoStack: redoStack.slice(0, -1), undoStack: [...undoStack.slice(-(UNDO_LIMIT - 1)), snapshotOf(current)] });
    return taken;
  },
  clearHistory: () => set({ undoStack: [], redoStack: [] }),
}));

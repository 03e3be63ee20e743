// Which of the editor's dialogs is open; one at a time.
import { create } from 'zustand';

export type EditorModal = 'export' | 'settings' | 'jd-analysis' | 'tailor' | 'translate' | 'cover-letter' | 'grammar-check';

interface EditorModalState {
  activeModal: EditorModal | null;
  openModal(modal: EditorModal): void;
  closeModal(): void;
}

export const useEditorModalStore = create<EditorModalState>()((set) => ({
  activeModal: null,
  openModal: (modal) => set({ activeModal: modal }),
  closeModal: () => set({ activeModal: null }),
}));

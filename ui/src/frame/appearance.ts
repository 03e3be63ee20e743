// Theme and language as the frame applies and stores them.
import type { WorkspaceAppearanceSettingsUpdateInput, WorkspaceSettingsDocument } from '../desktop/records';

export type ResolvedTheme = 'light' | 'dark';

export function resolveTheme(theme: string | null | undefined): ResolvedTheme {
  if (theme === 'system') {
    return typeof window !== 'undefined' && window.matchMedia?.('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  }
  return theme === 'dark' ? 'dark' : 'light';
}

export function applyTheme(theme: string): void {
  const root = document.documentElement;
  root.setAttribute('data-theme', theme);
  root.classList.toggle('dark', resolveTheme(theme) === 'dark');
}

export interface AppearancePatch {
  locale?: string;
  theme?: string;
  autoSave?: boolean;
  autoSaveIntervalMs?: number;
  minimizeToTray?: boolean;
}

// The appearance command replaces all six values, so every write carries the stored values of
// the ones it does not mean to change.
export function buildAppearanceInput(
  document: Partial<WorkspaceSettingsDocument> | null | undefined,
  patch: AppearancePatch,
  currentTheme?: string | null,
): WorkspaceAppearanceSettingsUpdateInput {
  return {
    locale: patch.locale ?? document?.locale ?? 'zh',
    theme: patch.theme ?? currentTheme ?? document?.theme ?? 'system',
    autoSave: patch.autoSave ?? document?.editor?.autoSave ?? true,
    autoSaveIntervalMs: patch.autoSaveIntervalMs ?? document?.editor?.autoSaveIntervalMs ?? 500,
    rememberWindowState: document?.window?.rememberWindowState ?? true,
    minimizeToTray: patch.minimizeToTray ?? document?.window?.minimizeToTray ?? true,
  };
}

import { afterEach, describe, expect, it, vi } from 'vitest';
import { fallbackSettingsDocument } from '../desktop/fallbacks';
import { applyTheme, buildAppearanceInput, resolveTheme } from './appearance';

function preferDark(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: dark && query === '(prefers-color-scheme: dark)' }));
}

afterEach(() => vi.unstubAllGlobals());

describe('themes', () => {
  it('resolves system by the colour-scheme preference and anything unknown to light', () => {
    preferDark(true);
    expect(['system', 'dark', 'light', 'sepia'].map(resolveTheme)).toEqual(['dark', 'dark', 'light', 'light']);
    preferDark(false);
    expect(resolveTheme('system')).toBe('light');
  });

  it('keeps the stored value in data-theme and the resolved one in the dark class', () => {
    preferDark(true);
    applyTheme('system');
    expect(document.documentElement.dataset.theme).toBe('system');
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    applyTheme('light');
    expect(document.documentElement.classList.contains('dark')).toBe(false);
  });
});

describe('buildAppearanceInput', () => {
  it('changes only the patched value and keeps the stored rest', () => {
    const stored = { ...fallbackSettingsDocument, locale: 'en', editor: { autoSave: false, autoSaveIntervalMs: 800 }, window: { ...fallbackSettingsDocument.window, minimizeToTray: false } };
    expect(buildAppearanceInput(stored, { theme: 'dark' })).toEqual({
      locale: 'en',
      theme: 'dark',
      autoSave: false,
      autoSaveIntervalMs: 800,
      rememberWindowState: true,
      minimizeToTray: false,
    });
    expect(buildAppearanceInput(stored, { locale: 'zh' }, 'light')).toMatchObject({ locale: 'zh', theme: 'light' });
  });

  it('fills the defaults when the document lacks the values', () => {
    expect(buildAppearanceInput({}, {})).toEqual({
      locale: 'zh',
      theme: 'system',
      autoSave: true,
      autoSaveIntervalMs: 500,
      rememberWindowState: true,
      minimizeToTray: true,
    });
  });
});

// The theme editor's defaults and its six presets, each applied as one whole patch.
import type { ThemeConfig } from '../records/document';
import { defaultThemeConfig } from '../templates/theme/themeCss';

// The editor resets to the same theme the templates draw with when a resume sets none.
export const THEME_EDITOR_DEFAULTS: ThemeConfig = defaultThemeConfig;

export const FONT_FAMILIES = ['Inter', 'Georgia', 'Helvetica', 'Arial', 'Palatino', 'Verdana', 'Times New Roman', 'Garamond', 'Courier New'];

export interface ThemePreset {
  id: string;
  swatches: string[];
  patch: Partial<ThemeConfig>;
}

function preset(id: string, swatches: string[], primaryColor: string, accentColor: string, fontFamily: string, fontSize: string, lineSpacing: number, margin: number, sectionSpacing: number): ThemePreset {
  return {
    id,
    swatches,
    patch: { primaryColor, accentColor, fontFamily, fontSize, lineSpacing, margin: { top: margin, right: margin, bottom: margin, left: margin }, sectionSpacing, fontScale: undefined },
  };
}

export const THEME_PRESETS: ThemePreset[] = [
  preset('classic', ['#1a1a1a', '#3b82f6', '#ffffff', '#374151'], '#1a1a1a', '#3b82f6', 'Georgia', 'medium', 1.5, 24, 16),
  preset('modern', ['#0f172a', '#6366f1', '#f8fafc', '#475569'], '#0f172a', '#6366f1', 'Inter', 'medium', 1.6, 20, 14),
  preset('minimal', ['#27272a', '#a1a1aa', '#ffffff', '#52525b'], '#27272a', '#a1a1aa', 'Helvetica', 'small', 1.4, 28, 12),
  preset('elegant', ['#1c1917', '#b45309', '#fffbeb', '#57534e'], '#1c1917', '#b45309', 'Palatino', 'medium', 1.6, 26, 18),
  preset('bold', ['#020617', '#e11d48', '#fff1f2', '#334155'], '#020617', '#e11d48', 'Arial', 'large', 1.5, 20, 16),
  preset('creative', ['#134e4a', '#0d9488', '#f0fdfa', '#115e59'], '#134e4a', '#0d9488', 'Verdana', 'medium', 1.5, 22, 14),
];

export function marginValue(text: string): number {
  const value = Number(text);
  return Number.isFinite(value) ? Math.min(60, Math.max(0, value)) : 0;
}

// The theme as the one-page fitting works on it: a complete record read leniently from stored
// text, and the spacing scaled within readable limits. Font sizes are never scaled here.

import type { ThemeConfig, ThemeMargin } from '../../records/document';
import { marginKeepingTemplates } from '../../templates/ids';
import { A4_PAGE_PX } from '../pageReading/pageGeometry';

export const fitThemeDefaults: ThemeConfig = {
  primaryColor: '#2563EB',
  accentColor: '#7C3AED',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.6,
  margin: { top: 24, right: 24, bottom: 24, left: 24 },
  sectionSpacing: 16,
  avatarStyle: 'oneInch',
};

export const SMALLEST_SPACING_FACTOR = 0.78;
export const LARGEST_SPACING_FACTOR = 1.45;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function finiteOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

export function parseThemeJson(text: string): ThemeConfig {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = {};
  }
  const stored = isRecord(parsed) ? parsed : {};
  const margin = isRecord(stored.margin) ? stored.margin : {};
  const defaults = fitThemeDefaults;
  const theme: ThemeConfig = {
    primaryColor: textOr(stored.primaryColor, defaults.primaryColor),
    accentColor: textOr(stored.accentColor, defaults.accentColor),
    fontFamily: textOr(stored.fontFamily, defaults.fontFamily),
    fontSize: textOr(stored.fontSize, defaults.fontSize),
    lineSpacing: finiteOr(stored.lineSpacing, defaults.lineSpacing),
    margin: {
      top: finiteOr(margin.top, defaults.margin.top),
      right: finiteOr(margin.right, defaults.margin.right),
      bottom: finiteOr(margin.bottom, defaults.margin.bottom),
      left: finiteOr(margin.left, defaults.margin.left),
    },
    sectionSpacing: finiteOr(stored.sectionSpacing, defaults.sectionSpacing),
    avatarStyle: stored.avatarStyle === 'circle' ? 'circle' : 'oneInch',
  };
  if (typeof stored.fontScale === 'number' && stored.fontScale >= 1 && stored.fontScale <= 1.6) theme.fontScale = stored.fontScale;
  return theme;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function mapMargin(margin: ThemeMargin, side: (value: number) => number): ThemeMargin {
  return { top: side(margin.top), right: side(margin.right), bottom: side(margin.bottom), left: side(margin.left) };
}

export function keepsMargins(template: string): boolean {
  return marginKeepingTemplates.has(template);
}

export function scaleTheme(theme: ThemeConfig, template: string, factor: number): ThemeConfig {
  const margin = keepsMargins(template)
    ? { ...theme.margin }
    : mapMargin(theme.margin, (side) => Math.round(clamp(side * factor, 12, Math.max(12, side * 1.25))));
  const lineSpacing = clamp(theme.lineSpacing * factor, 1.15, Math.max(1.15, Math.min(2.2, theme.lineSpacing * 1.18)));
  const sectionSpacing = clamp(theme.sectionSpacing * factor, 4, Math.max(4, Math.min(32, theme.sectionSpacing * 1.5)));
  return { ...theme, margin, lineSpacing: Math.round(lineSpacing * 100) / 100, sectionSpacing: Math.round(sectionSpacing) };
}

export function compactTheme(theme: ThemeConfig, template: string): ThemeConfig {
  const scaled = scaleTheme(theme, template, SMALLEST_SPACING_FACTOR);
  return {
    ...scaled,
    lineSpacing: 1.15,
    sectionSpacing: 4,
    margin: keepsMargins(template) ? scaled.margin : { top: 12, right: 12, bottom: 12, left: 12 },
  };
}

// The theme moved `share` (0 to 1) of the way to the compact theme in what takes height: line
// spacing, section gaps, the top and bottom margins; never loosened. The side margins stay:
// they buy next to no height, and narrowing them is what makes a fitted page look cramped.
export function compactedTheme(theme: ThemeConfig, template: string, share: number): ThemeConfig {
  const compact = compactTheme(theme, template);
  const towards = (from: number, to: number) => Math.min(from, from + (to - from) * share);
  return {
    ...theme,
    lineSpacing: Math.round(towards(theme.lineSpacing, compact.lineSpacing) * 100) / 100,
    sectionSpacing: Math.round(towards(theme.sectionSpacing, compact.sectionSpacing)),
    margin: {
      ...theme.margin,
      top: Math.round(towards(theme.margin.top, compact.margin.top)),
      bottom: Math.round(towards(theme.margin.bottom, compact.margin.bottom)),
    },
  };
}

// The theme with the side margins of another: a step that tightens the page for its height.
export function withSideMarginsOf(theme: ThemeConfig, source: ThemeConfig): ThemeConfig {
  return { ...theme, margin: { ...theme.margin, left: source.margin.left, right: source.margin.right } };
}

export function printableHeight(theme: ThemeConfig, template: string): number {
  if (keepsMargins(template)) return A4_PAGE_PX.height;
  return Math.max(1, A4_PAGE_PX.height - theme.margin.top - theme.margin.bottom);
}

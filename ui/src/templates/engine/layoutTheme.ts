// The settings one configuration of the layout engine draws with.
import { safeColor } from '../theme/cssValues';
import type { RenderResume } from '../types';
import { GROTESQUE_STACK } from '../theme/fontStacks';

export type HeadingForm = 'bar' | 'boxed' | 'number' | 'line-left' | 'plain' | 'rule';
export type EntryLayout = 'stacked' | 'aside-right' | 'aside-left';
export type BulletForm = 'dash' | 'square' | 'arrow' | 'dot';

export interface LayoutTheme {
  accent: string;
  text: string;
  muted: string;
  heading: HeadingForm | string;
  layout: EntryLayout | string;
  bullet: BulletForm | string;
  bodyFont?: string;
  headingFont?: string;
  uppercaseHeading: boolean;
  timeline: boolean;
  entryGap?: number;
  entryAsideWidth?: number;
}

export const DEFAULT_LAYOUT_FONT = GROTESQUE_STACK;

export interface LayoutSettings extends Omit<LayoutTheme, 'accent' | 'text' | 'muted'> {
  defaultAccent: string;
  text?: string;
  muted?: string;
}

// The resume's accent colour when it is a colour, else the member's own.
export function layoutThemeOf(resume: RenderResume, settings: LayoutSettings): LayoutTheme {
  const { defaultAccent, text, muted, ...rest } = settings;
  return {
    ...rest,
    accent: safeColor(resume.themeConfig.accentColor, defaultAccent),
    text: text ?? '#18181b',
    muted: muted ?? '#52525b',
  };
}

export function headingFontOf(theme: LayoutTheme): string {
  return theme.headingFont || theme.bodyFont || DEFAULT_LAYOUT_FONT;
}

export function entryGapOf(theme: LayoutTheme): number {
  return theme.entryGap ?? 12;
}

export function asideWidthOf(theme: LayoutTheme): number {
  return theme.entryAsideWidth ?? (theme.layout === 'aside-right' ? 96 : 132);
}

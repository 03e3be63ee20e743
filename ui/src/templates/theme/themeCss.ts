// The theme stylesheet laid over every template: fonts, sizes, line spacing, margins, section
// spacing and heading colours from the resume's ThemeConfig, for the printed page and, scoped
// to one element, for the live preview.
import type { ThemeConfig } from '../../records/document';
import { marginKeepingTemplates } from '../ids';
import type { ThemeInput } from '../types';
import { safeColor, safeFontFamily, safeNumber } from './cssValues';
import { FONT_SYNTHESIS, themeFontStack } from './fontStacks';

export const defaultThemeConfig: ThemeConfig = {
  primaryColor: '#1a1a1a',
  accentColor: '#3b82f6',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.5,
  margin: { top: 20, right: 20, bottom: 20, left: 20 },
  sectionSpacing: 16,
  avatarStyle: 'oneInch',
};

export interface ThemeFontSizes {
  body: string;
  h1: string;
  h2: string;
  h3: string;
}

export const themeFontSizes: ReadonlyMap<string, ThemeFontSizes> = new Map([
  ['small', { body: '12px', h1: '22px', h2: '15px', h3: '13px' }],
  ['medium', { body: '14px', h1: '26px', h2: '17px', h3: '15px' }],
  ['large', { body: '16px', h1: '30px', h2: '19px', h3: '17px' }],
]);

export function isDarkColor(color: unknown): boolean {
  if (typeof color !== 'string') return false;
  const match = /^#?([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$/.exec(color);
  if (!match) return false;
  const [r, g, b] = match.slice(1).map((channel) => parseInt(channel, 16) / 255);
  return 0.299 * r + 0.587 * g + 0.114 * b < 0.4;
}

export function scaleFontSize(size: string, scale: number | undefined): string {
  if (scale === undefined || scale === 0 || scale === 1 || !Number.isFinite(scale)) return size;
  return `${(parseFloat(size) * scale).toFixed(2)}px`;
}

// The default theme with the resume's own keys laid over it, one key at a time.
export function effectiveTheme(theme: ThemeInput | undefined | null): ThemeInput {
  return { ...defaultThemeConfig, ...(theme ?? {}) };
}

// Every value the stylesheet writes, checked; a value that fails takes its default.
export interface CheckedTheme {
  family: string;
  primaryColor: string;
  accentColor: string;
  lineSpacing: number;
  sizes: ThemeFontSizes;
  margin: { top: number; right: number; bottom: number; left: number };
  sectionSpacing: number;
}

export function checkedTheme(theme: ThemeInput): CheckedTheme {
  const defaults = defaultThemeConfig;
  const family = safeFontFamily(theme.fontFamily) ?? defaults.fontFamily;
  const base = themeFontSizes.get(typeof theme.fontSize === 'string' ? theme.fontSize : '') ?? themeFontSizes.get('medium')!;
  const scale = typeof theme.fontScale === 'number' ? theme.fontScale : undefined;
  const margin = (typeof theme.margin === 'object' && theme.margin !== null ? theme.margin : {}) as Partial<ThemeConfig['margin']>;
  const lineSpacing = safeNumber(theme.lineSpacing, defaults.lineSpacing);
  return {
    family: themeFontStack(family),
    primaryColor: safeColor(theme.primaryColor, defaults.primaryColor),
    accentColor: safeColor(theme.accentColor, defaults.accentColor),
    lineSpacing: lineSpacing > 0 ? lineSpacing : defaults.lineSpacing,
    sizes: {
      body: scaleFontSize(base.body, scale),
      h1: scaleFontSize(base.h1, scale),
      h2: scaleFontSize(base.h2, scale),
      h3: scaleFontSize(base.h3, scale),
    },
    margin: {
      top: safeNumber(margin.top, defaults.margin.top),
      right: safeNumber(margin.right, defaults.margin.right),
      bottom: safeNumber(margin.bottom, defaults.margin.bottom),
      left: safeNumber(margin.left, defaults.margin.left),
    },
    sectionSpacing: safeNumber(theme.sectionSpacing, defaults.sectionSpacing),
  };
}

// The line spacing as a line height in whole pixels of each element's own font size. The
// window's engine lays lines out in whole pixels (a 24.78 px line takes 24 px) and the printing
// browser does not, so a fractional line height would make the measured page shorter than the
// printed one by up to a pixel a line.
export function wholePixelLineHeight(lineSpacing: number): string {
  return `round(down, ${lineSpacing}em, 1px)`;
}

interface SheetForm {
  scope: string;
  paddedBox: string;
  needsPaddingVariable: boolean;
  headingFamily: boolean;
}

function rule(selectors: string[], declarations: string[]): string {
  return `${selectors.join(', ')} { ${declarations.join(' ')} }`;
}

function themeSheet(theme: ThemeInput, templateId: string, form: SheetForm): string {
  const t = checkedTheme(theme);
  const S = form.scope;
  const padded = !marginKeepingTemplates.has(templateId);
  const important = (name: string, value: string | number) => `${name}: ${value} !important;`;
  const family = important('font-family', t.family);
  const line = important('line-height', wholePixelLineHeight(t.lineSpacing));
  const { top, right, bottom, left } = t.margin;

  const box = [family, line];
  if (padded) {
    box.push(important('padding-top', `${top}px`), important('padding-right', `${right}px`), important('padding-bottom', `${bottom}px`), important('padding-left', `${left}px`));
  }
  // On the scope, so a page root outside the padded box (a card that spaces itself) reads them.
  const variables = [
    `--base-body-size: ${t.sizes.body};`,
    `--base-h1-size: ${t.sizes.h1};`,
    `--base-h2-size: ${t.sizes.h2};`,
    `--base-h3-size: ${t.sizes.h3};`,
    `--base-line-spacing: ${t.lineSpacing};`,
    `--base-section-spacing: ${t.sectionSpacing}px;`,
    `--base-margin-top: ${top}px;`,
    `--base-margin-right: ${right}px;`,
    `--base-margin-bottom: ${bottom}px;`,
    `--base-margin-left: ${left}px;`,
  ];
  if (form.needsPaddingVariable) box.push(`--needs-padding: ${padded ? 1 : 0};`);

  const heading = (tag: 'h1' | 'h2' | 'h3', size: string, withColor: boolean) => {
    const declarations = form.headingFamily ? [family] : [];
    if (withColor) declarations.push(important('color', t.primaryColor));
    declarations.push(important('font-size', size), line);
    if (tag === 'h2') declarations.push(important('border-color', t.accentColor));
    return declarations;
  };

  const rules = [
    rule([S], [important('font-synthesis', FONT_SYNTHESIS), ...variables]),
    // Elements the rules below leave alone take the spacing for their own size, as an inherited
    // number would give them, in whole pixels too; a template's own line height still wins.
    rule([`:where(${S} *)`], [`line-height: ${wholePixelLineHeight(t.lineSpacing)};`]),
    rule([`${S} ${form.paddedBox}`], box),
    rule(['p', 'li', 'span', 'td', 'a', 'div'].map((tag) => `${S} ${tag}`), [family, important('font-size', t.sizes.body), line]),
    rule([`${S} h1:not([style*="color"])`], heading('h1', t.sizes.h1, true)),
    rule([`${S} h1[style*="color"]`], heading('h1', t.sizes.h1, false)),
    rule([`${S} h2:not([style*="color"])`], heading('h2', t.sizes.h2, true)),
    rule([`${S} h2[style*="color"]`], heading('h2', t.sizes.h2, false)),
    rule([`${S} h3:not([style*="color"])`], heading('h3', t.sizes.h3, true)),
    rule([`${S} h3[style*="color"]`], heading('h3', t.sizes.h3, false)),
    rule([`${S} [class*="border-b-2"]`, `${S} [class*="border-b-"]`], [important('border-color', t.accentColor)]),
    rule(
      ['bg-blue-', 'bg-indigo-', 'bg-slate-800', 'bg-zinc-800', 'bg-teal-', 'bg-emerald-'].map((name) => `${S} [class*="${name}"]`),
      [important('background-color', t.accentColor)],
    ),
    // Every section keeps its spacing, the last one too, in the preview as in the print, so the
    // preview shows what prints. The printed last gap ends at the page edge and takes no room;
    // the live page estimate leaves it out by measurement instead.
    rule([`${S} [data-section]`], [important(padded ? 'margin-bottom' : 'padding-bottom', `${t.sectionSpacing}px`)]),
  ];
  if (isDarkColor(t.primaryColor)) {
    const grounds = ['[style*="background"][style*="#"]', '[style*="background"][style*="rgb"]', '[style*="background"][style*="linear-gradient"]', '.bg-black'];
    const selectors = grounds.flatMap((ground) => ['h1', 'h2', 'h3'].map((tag) => `${S} ${ground} ${tag}:not([style*="color"])`));
    rules.push(rule(selectors, [important('color', '#ffffff')]));
  }
  return rules.join('\n');
}

export function buildThemeCss(theme: ThemeInput, templateId: string): string {
  return themeSheet(theme, templateId, {
    scope: '.resume-export',
    paddedBox: '> div:not([data-no-theme-padding])',
    needsPaddingVariable: true,
    headingFamily: true,
  });
}

// Scope ids are made by the preview itself; anything else is refused rather than written into
// a selector.
export function previewThemeCss(scopeId: string, theme: ThemeInput, templateId: string): string {
  if (!/^[A-Za-z0-9_-]+$/.test(scopeId)) throw new Error(`invalid preview scope id: ${scopeId}`);
  return themeSheet(theme, templateId, {
    scope: `[data-theme-scope="${scopeId}"]`,
    paddedBox: '> div',
    needsPaddingVariable: false,
    headingFamily: false,
  });
}

// The font stacks the templates and the theme stylesheet name. Every face here is one that
// scripts/install-deps installs with TrueType outlines: the headless browser embeds TrueType in
// the printed PDF as CID TrueType fonts, which applicant-tracking readers extract as text, but
// it embeds CFF outlines (Inter, the CJK Noto faces) and any weight it has to synthesise as
// Type 3 glyph drawings. Names that fontconfig maps to CFF look-alikes (Helvetica, Palatino)
// are never named for the same reason.
const CJK_SANS = "'WenQuanYi Micro Hei'";
const CJK_SERIF = "'AR PL UMing CN'";
const CJK_MONO = "'WenQuanYi Micro Hei Mono'";

export const SANS_STACK = `Roboto, ${CJK_SANS}, sans-serif`;
export const SERIF_STACK = `'Noto Serif', ${CJK_SERIF}, serif`;
export const BOOK_SERIF_STACK = `'Liberation Serif', ${CJK_SERIF}, serif`;
export const GROTESQUE_STACK = `'Liberation Sans', ${CJK_SANS}, sans-serif`;
export const HUMANIST_SANS_STACK = `Lato, ${CJK_SANS}, sans-serif`;
export const MONO_STACK = `'JetBrains Mono', ${CJK_MONO}, monospace`;
export const TYPEWRITER_STACK = `'Liberation Mono', ${CJK_MONO}, monospace`;

// The CJK faces have a single weight; bold CJK text prints in that weight rather than as
// synthesised Type 3 glyphs. Oblique synthesis only slants the embedded font, so it stays.
export const FONT_SYNTHESIS = 'style';

// The families the theme editor offers, each printed in the installed face closest to it.
const themeStacks: ReadonlyMap<string, string> = new Map([
  ['Inter', SANS_STACK],
  ['Georgia', SERIF_STACK],
  ['Helvetica', GROTESQUE_STACK],
  ['Arial', GROTESQUE_STACK],
  ['Palatino', SERIF_STACK],
  ['Verdana', `'DejaVu Sans', ${CJK_SANS}, sans-serif`],
  ['Times New Roman', BOOK_SERIF_STACK],
  ['Garamond', BOOK_SERIF_STACK],
  ['Courier New', TYPEWRITER_STACK],
]);

// `family` is a checked family list (safeFontFamily); one the editor does not offer keeps its
// own names first and takes the CJK sans face for Chinese text.
export function themeFontStack(family: string): string {
  return themeStacks.get(family) ?? `${family}, ${CJK_SANS}, sans-serif`;
}

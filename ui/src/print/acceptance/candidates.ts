// The variations the acceptance of a generated resume tries beyond trimming: richer content
// offered by the generator, spacing between a compact and a measured theme, and larger type
// for a page that comes out short.

import type { ThemeConfig } from '../../records/document';
import type { FitSection } from '../budget/applyPageBudget';

// An alternative set replaces the content of unlocked, visible sections; it is usable only when
// it matches the document section by section.
export function alternativeContentSet(
  sections: readonly FitSection[],
  alternative: readonly FitSection[],
  lockedIndices: ReadonlySet<number> | readonly number[] = [],
): FitSection[] | null {
  if (alternative.length !== sections.length) return null;
  const matches = sections.every((section, position) => {
    const other = alternative[position];
    return (
      other.sectionType === section.sectionType &&
      other.title === section.title &&
      other.sortOrder === section.sortOrder &&
      other.visible === section.visible
    );
  });
  if (!matches) return null;
  const locked = new Set(lockedIndices);
  return sections.map((section, position) =>
    locked.has(position) || section.visible === false ? section : { ...section, content: alternative[position].content },
  );
}

// Halfway between a compact theme and a measured one in spacing; everything else compact.
export function midpointTheme(compact: ThemeConfig, measured: ThemeConfig): ThemeConfig {
  const half = (first: number, second: number) => (first + second) / 2;
  return {
    ...compact,
    lineSpacing: half(compact.lineSpacing, measured.lineSpacing),
    sectionSpacing: half(compact.sectionSpacing, measured.sectionSpacing),
    margin: {
      top: half(compact.margin.top, measured.margin.top),
      right: half(compact.margin.right, measured.margin.right),
      bottom: half(compact.margin.bottom, measured.margin.bottom),
      left: half(compact.margin.left, measured.margin.left),
    },
  };
}

export const FONT_SCALE_STEP = 0.07;
const LARGEST_BODY_PX = 16;
const BODY_FONT_PX: Record<string, number> = { small: 12, medium: 14, large: 16 };

// The font scales to try, in order, so the body text grows to at most 16 px.
export function enlargedFontScales(theme: ThemeConfig): number[] {
  const largest = LARGEST_BODY_PX / (BODY_FONT_PX[theme.fontSize] ?? BODY_FONT_PX.medium);
  const current = theme.fontScale ?? 1;
  if (largest <= current) return [];
  return [...new Set([Math.min(current + FONT_SCALE_STEP, largest), largest])];
}

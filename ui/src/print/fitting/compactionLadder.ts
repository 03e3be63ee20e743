// The steps from a measured spacing that printed too long towards the compact theme: the least
// compaction the hidden frame measures as fitting first, then halfway on, then the whole. Each
// is printed only until one comes back as one page, so a page that needs a little less height
// gives up only that much, and keeps its side margins and its gaps above the headings.

import type { ThemeConfig } from '../../records/document';
import { openVariantMeasurer } from './variantMeasurer';
import type { FitInput } from './fitInput';
import { compactedTheme } from './fitTheme';
import { findCompactionShare } from './spacingSearch';

// Without a frame to measure in, or when no step measures within the page, there are no steps:
// the fitting goes on to the compact theme.
export async function compactionLadder(input: FitInput, theme: ThemeConfig): Promise<ThemeConfig[]> {
  if (typeof document === 'undefined') return [];
  const measurer = await openVariantMeasurer(input, input.sections, theme).catch(() => null);
  if (!measurer) return [];
  try {
    const least = findCompactionShare(theme, input.template, measurer.measure);
    if (least === null) return [];
    return [...new Set([least, (least + 1) / 2, 1])].map((share) => compactedTheme(theme, input.template, share));
  } catch {
    return [];
  } finally {
    measurer.dispose();
  }
}

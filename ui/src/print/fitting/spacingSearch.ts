// Finds the spacing that fills the printable height: a factor between the tightest and the
// loosest readable spacing, by bisection over measured heights.

import type { ThemeConfig } from '../../records/document';
import { compactedTheme, LARGEST_SPACING_FACTOR, printableHeight, scaleTheme, SMALLEST_SPACING_FACTOR } from './fitTheme';

export const FIT_TOLERANCE_PX = 8;
export const PAGE_RESERVE_PX = 18;
const BISECTION_ROUNDS = 8;

export interface SpacingAttempt {
  factor: number;
  theme: ThemeConfig;
  overflow: number;
}

function overflowUnder(theme: ThemeConfig, template: string, measure: (theme: ThemeConfig) => number): number {
  return measure(theme) - (printableHeight(theme, template) - PAGE_RESERVE_PX);
}

export function findSpacingScale(theme: ThemeConfig, template: string, measure: (theme: ThemeConfig) => number): SpacingAttempt {
  const attempt = (factor: number): SpacingAttempt => {
    const scaled = scaleTheme(theme, template, factor);
    return { factor, theme: scaled, overflow: overflowUnder(scaled, template, measure) };
  };
  const fits = (result: SpacingAttempt) => Math.abs(result.overflow) <= FIT_TOLERANCE_PX;

  const tightest = attempt(SMALLEST_SPACING_FACTOR);
  if (tightest.overflow > FIT_TOLERANCE_PX) return tightest;
  const loosest = attempt(LARGEST_SPACING_FACTOR);
  if (loosest.overflow < -FIT_TOLERANCE_PX) return loosest;

  // Where no spacing lands within the tolerance (a line wrapping anew between two steps), the
  // closest one that stays on the page: the tightest does, so the content never comes back as
  // overflowing under some spacing when a spacing exists that holds it.
  const unscaled = attempt(1);
  let best = spacingFits(unscaled) ? unscaled : tightest;
  let low = SMALLEST_SPACING_FACTOR;
  let high = LARGEST_SPACING_FACTOR;
  for (let round = 0; round < BISECTION_ROUNDS; round += 1) {
    const middle = attempt((low + high) / 2);
    if (fits(middle)) return middle;
    if (spacingFits(middle) && Math.abs(middle.overflow) < Math.abs(best.overflow)) best = middle;
    if (middle.overflow > 0) high = middle.factor;
    else low = middle.factor;
  }
  return best;
}

export function spacingFits(result: SpacingAttempt): boolean {
  return result.overflow <= FIT_TOLERANCE_PX;
}

// The least share of compaction (compactedTheme) that measures within the page, reserve kept;
// null when even the whole of it does not.
export function findCompactionShare(theme: ThemeConfig, template: string, measure: (theme: ThemeConfig) => number): number | null {
  const fits = (share: number) => overflowUnder(compactedTheme(theme, template, share), template, measure) <= 0;
  if (!fits(1)) return null;
  let low = 0;
  let high = 1;
  for (let round = 0; round < BISECTION_ROUNDS; round += 1) {
    const middle = (low + high) / 2;
    if (fits(middle)) high = middle;
    else low = middle;
  }
  return high;
}

// The trimmed contents a fitting prints once spacing is not enough, the same for the editor's
// one-page print and a generated resume's acceptance: with a frame to measure in, the columns
// that overflow are trimmed and each fitting step is filled back (the filled-back variant
// first); without one, each distinct budget tier of the whole content in turn.

import { applyPageBudget, type FitOptions, type FitSection } from '../budget/applyPageBudget';
import { pageBudgetTiers } from '../budget/pageBudgetTiers';
import { sameJson } from '../budget/relevance';
import type { ThemeConfig } from '../../records/document';
import { CLEAR_OVERFLOW_PX } from './candidateScreen';
import { fixedThemeGauge } from './contentGauges';
import type { FitInput } from './fitInput';
import { trimToPage, type TrimCriteria } from './trimToPage';

// A trimmed variant is printed unless it measures clearly over the page, as any other variant;
// an entry is put back only while the frame leaves the page's whole reserve.
const PRINT_TRIM_CRITERIA: TrimCriteria = {
  fits: (room) => room >= -CLEAR_OVERFLOW_PX,
  refills: (room) => room >= 0,
};

export interface TrimmedContent {
  sections: FitSection[];
  // The frame measured this variant as fitting under the theme, so it needs no screening.
  measured: boolean;
}

// Trims `input.sections` as measured under `theme` (the compact theme of the fitting).
export async function* trimmedContents(input: FitInput, options: FitOptions, theme: ThemeConfig): AsyncGenerator<TrimmedContent> {
  const { gauge, dispose } = fixedThemeGauge(input, theme);
  try {
    const untrimmed = await gauge(input.sections);
    if (untrimmed) {
      for await (const variant of trimToPage(input.sections, options, untrimmed, gauge, PRINT_TRIM_CRITERIA)) {
        yield { sections: variant.sections, measured: true };
      }
      return;
    }
  } finally {
    dispose();
  }
  let previous: FitSection[] | null = null;
  for (const tier of pageBudgetTiers) {
    const trimmed = applyPageBudget(input.sections, tier, options);
    if (previous && sameJson(trimmed, previous)) continue;
    previous = trimmed;
    yield { sections: trimmed, measured: false };
  }
}

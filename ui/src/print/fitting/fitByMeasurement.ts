// The fitting without printing: the spacing, and when spacing is not enough the trimmed content
// (filled back as far as it goes), that fill the page as measured in the hidden frame.

import type { FitOptions } from '../budget/applyPageBudget';
import { spacingGauge } from './contentGauges';
import type { FitInput, FitResult } from './fitInput';
import { FIT_TOLERANCE_PX } from './spacingSearch';
import { trimToPage } from './trimToPage';

const withinTolerance = (room: number) => room >= -FIT_TOLERANCE_PX;

export async function fitByMeasurement(input: FitInput, options: FitOptions = {}): Promise<FitResult> {
  const unchanged: FitResult = { theme: input.theme, sections: input.sections };
  if (typeof document === 'undefined') return unchanged;
  const { gauge, dispose } = spacingGauge(input);
  try {
    const untrimmed = await gauge(input.sections);
    if (!untrimmed) return unchanged;
    const spaced: FitResult = { theme: untrimmed.theme, sections: input.sections };
    if (withinTolerance(untrimmed.room)) return spaced;
    const criteria = { fits: withinTolerance, refills: withinTolerance };
    for await (const variant of trimToPage(input.sections, options, untrimmed, gauge, criteria)) {
      return { theme: variant.verdict.theme, sections: variant.sections };
    }
    return spaced;
  } catch {
    return unchanged;
  } finally {
    dispose();
  }
}

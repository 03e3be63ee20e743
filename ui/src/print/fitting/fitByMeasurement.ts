// The fitting without printing: the spacing, and when spacing is not enough the trimmed content
// (filled back as far as it goes), that fill the page as measured in the hidden frame.

import type { FitOptions } from '../budget/applyPageBudget';
import { spacingGauge } from './contentGauges';
import type { FitInput, FitResult } from './fitInput';
import { FIT_TOLERANCE_PX } from './spacingSearch';
import { trimToPage, type ContentGauge } from './trimToPage';
import type { MeasuredVerdict } from './contentGauges';

const withinTolerance = (room: number) => room >= -FIT_TOLERANCE_PX;

// `signal` ends the measuring before its next variant (with the content as it is).
export async function fitByMeasurement(input: FitInput, options: FitOptions = {}, signal?: AbortSignal): Promise<FitResult> {
  const unchanged: FitResult = { theme: input.theme, sections: input.sections };
  if (typeof document === 'undefined') return unchanged;
  const frame = spacingGauge(input);
  const gauge: ContentGauge<MeasuredVerdict> = (sections, refill) => {
    signal?.throwIfAborted();
    return frame.gauge(sections, refill);
  };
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
    frame.dispose();
  }
}

// Screens a fitting candidate before it is printed: a print costs a browser run on the host,
// a measurement in the hidden frame costs a layout. A candidate the frame measures as clearly
// overflowing cannot come back as one page, so it is not printed; every other candidate is,
// and only its print decides.

import { openVariantMeasurer } from './fitByMeasurement';
import type { FitInput, FitResult } from './fitInput';
import { printableHeight } from './fitTheme';
import { PAGE_RESERVE_PX } from './spacingSearch';

// Well beyond the difference seen between the frame's layout and the print (the spacing search
// aims within 8 px), yet well under one trimmed entry: more than this over the page is
// overflow whatever the print does.
export const CLEAR_OVERFLOW_PX = 48;

// The measured height above the printable height, or null when the frame cannot measure it.
async function measuredOverflow(input: FitInput, variant: FitResult): Promise<number | null> {
  const measurer = await openVariantMeasurer(input, variant.sections, variant.theme).catch(() => null);
  if (!measurer) return null;
  try {
    return measurer.measure(variant.theme) - (printableHeight(variant.theme, input.template) - PAGE_RESERVE_PX);
  } catch {
    return null;
  } finally {
    measurer.dispose();
  }
}

export async function ruledOutByMeasurement(input: FitInput, variant: FitResult): Promise<boolean> {
  if (typeof document === 'undefined') return false;
  const overflow = await measuredOverflow(input, variant);
  return overflow !== null && overflow > CLEAR_OVERFLOW_PX;
}

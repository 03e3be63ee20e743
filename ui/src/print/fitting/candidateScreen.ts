// Screens a fitting candidate before it is printed: a print costs a browser run on the host,
// a measurement in the hidden frame costs a layout. A candidate the frame measures as clearly
// overflowing cannot come back as one page, so it is not printed; every other candidate is,
// unless its caller already knows from an earlier print what this one would show.

import { openVariantMeasurer } from './variantMeasurer';
import type { FitInput, FitResult } from './fitInput';
import { printableHeight } from './fitTheme';
import { PAGE_RESERVE_PX } from './spacingSearch';

// Well beyond the difference seen between the frame's layout and the print (the spacing search
// aims within 8 px), yet well under one trimmed entry: a measurement this far past a limit is
// past it whatever the print does.
export const CLEAR_OVERFLOW_PX = 48;

// The printable height the frame leaves below the candidate's content (negative when the
// content runs over), or null when the frame cannot measure it.
export async function measuredRoom(input: FitInput, variant: FitResult): Promise<number | null> {
  if (typeof document === 'undefined') return null;
  const measurer = await openVariantMeasurer(input, variant.sections, variant.theme).catch(() => null);
  if (!measurer) return null;
  try {
    return printableHeight(variant.theme, input.template) - measurer.measure(variant.theme);
  } catch {
    return null;
  } finally {
    measurer.dispose();
  }
}

export function clearlyOverflows(room: number | null): boolean {
  return room !== null && room < PAGE_RESERVE_PX - CLEAR_OVERFLOW_PX;
}

export async function ruledOutByMeasurement(input: FitInput, variant: FitResult): Promise<boolean> {
  return clearlyOverflows(await measuredRoom(input, variant));
}

// The measurements the content trimming works from: a content variant laid out in the hidden
// frame, under a fixed theme or under the spacing that fills the page best.

import type { ThemeConfig } from '../../records/document';
import { openVariantFrame } from './variantMeasurer';
import type { FitInput } from './fitInput';
import { printableHeight, scaleTheme, SMALLEST_SPACING_FACTOR } from './fitTheme';
import type { PageMeasurer } from './pageMeasurer';
import { findSpacingScale, PAGE_RESERVE_PX } from './spacingSearch';
import type { ContentGauge, ContentVerdict } from './trimToPage';

export interface MeasuredVerdict extends ContentVerdict {
  theme: ThemeConfig;
}

function verdictUnder(measurer: PageMeasurer, theme: ThemeConfig, template: string, bound: boolean): MeasuredVerdict {
  const limit = printableHeight(theme, template) - PAGE_RESERVE_PX;
  const room = limit - measurer.measure(theme);
  return { room, crowded: measurer.crowdedSections(limit), theme, ...(bound ? { bound } : {}) };
}

// A gauge measures every variant in one frame, opened on the first; it is disposed of once the
// fitting is done with it.
export interface FrameGauge<V extends ContentVerdict> {
  gauge: ContentGauge<V>;
  dispose(): void;
}

// `refillTheme`: the theme that gives a variant the most room, when the gauge's own choice
// costs more than one layout.
function gaugeWith(input: FitInput, pickTheme: (measurer: PageMeasurer) => ThemeConfig, openTheme: ThemeConfig, refillTheme?: ThemeConfig): FrameGauge<MeasuredVerdict> {
  const frame = openVariantFrame(input, openTheme);
  return {
    gauge: (sections, refill = false) =>
      frame.read(sections, (measurer) =>
        refill && refillTheme ? verdictUnder(measurer, refillTheme, input.template, true) : verdictUnder(measurer, pickTheme(measurer), input.template, false),
      ),
    dispose: () => frame.dispose(),
  };
}

export function fixedThemeGauge(input: FitInput, theme: ThemeConfig): FrameGauge<MeasuredVerdict> {
  return gaugeWith(input, () => theme, theme);
}

// Whether a variant refills is whether it fits under the tightest spacing: the search then
// settles on a spacing that keeps it on the page. One layout instead of up to eleven.
export function spacingGauge(input: FitInput): FrameGauge<MeasuredVerdict> {
  const tightest = scaleTheme(input.theme, input.template, SMALLEST_SPACING_FACTOR);
  return gaugeWith(input, (measurer) => findSpacingScale(input.theme, input.template, measurer.measure).theme, input.theme, tightest);
}

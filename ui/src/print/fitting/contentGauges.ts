// The measurements the content trimming works from: a content variant laid out in the hidden
// frame, under a fixed theme or under the spacing that fills the page best.

import type { ThemeConfig } from '../../records/document';
import { openVariantFrame } from './variantMeasurer';
import type { FitInput } from './fitInput';
import { printableHeight } from './fitTheme';
import type { PageMeasurer } from './pageMeasurer';
import { findSpacingScale, PAGE_RESERVE_PX } from './spacingSearch';
import type { ContentGauge, ContentVerdict } from './trimToPage';

export interface MeasuredVerdict extends ContentVerdict {
  theme: ThemeConfig;
}

function verdictUnder(measurer: PageMeasurer, theme: ThemeConfig, template: string): MeasuredVerdict {
  const limit = printableHeight(theme, template) - PAGE_RESERVE_PX;
  const room = limit - measurer.measure(theme);
  return { room, crowded: measurer.crowdedSections(limit), theme };
}

// A gauge measures every variant in one frame, opened on the first; it is disposed of once the
// fitting is done with it.
export interface FrameGauge<V extends ContentVerdict> {
  gauge: ContentGauge<V>;
  dispose(): void;
}

function gaugeWith(input: FitInput, pickTheme: (measurer: PageMeasurer) => ThemeConfig, openTheme: ThemeConfig): FrameGauge<MeasuredVerdict> {
  const frame = openVariantFrame(input, openTheme);
  return {
    gauge: (sections) => frame.read(sections, (measurer) => verdictUnder(measurer, pickTheme(measurer), input.template)),
    dispose: () => frame.dispose(),
  };
}

export function fixedThemeGauge(input: FitInput, theme: ThemeConfig): FrameGauge<MeasuredVerdict> {
  return gaugeWith(input, () => theme, theme);
}

export function spacingGauge(input: FitInput): FrameGauge<MeasuredVerdict> {
  return gaugeWith(input, (measurer) => findSpacingScale(input.theme, input.template, measurer.measure).theme, input.theme);
}

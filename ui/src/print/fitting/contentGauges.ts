// The measurements the content trimming works from: a content variant laid out in the hidden
// frame, under a fixed theme or under the spacing that fills the page best.

import type { ThemeConfig } from '../../records/document';
import type { FitSection } from '../budget/applyPageBudget';
import { openVariantMeasurer } from './variantMeasurer';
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

function gaugeWith(input: FitInput, pickTheme: (measurer: PageMeasurer) => ThemeConfig, openTheme: ThemeConfig): ContentGauge<MeasuredVerdict> {
  return async (sections: FitSection[]) => {
    const measurer = await openVariantMeasurer(input, sections, openTheme).catch(() => null);
    if (!measurer) return null;
    try {
      return verdictUnder(measurer, pickTheme(measurer), input.template);
    } catch {
      return null;
    } finally {
      measurer.dispose();
    }
  };
}

export function fixedThemeGauge(input: FitInput, theme: ThemeConfig): ContentGauge<MeasuredVerdict> {
  return gaugeWith(input, () => theme, theme);
}

export function spacingGauge(input: FitInput): ContentGauge<MeasuredVerdict> {
  return gaugeWith(input, (measurer) => findSpacingScale(input.theme, input.template, measurer.measure).theme, input.theme);
}

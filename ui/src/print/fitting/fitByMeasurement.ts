// The fitting without printing: the spacing, and when spacing is not enough the first budget
// tier, that fill the page as measured in the hidden frame.

import type { ThemeConfig } from '../../records/document';
import { applyPageBudget, type FitOptions, type FitSection } from '../budget/applyPageBudget';
import { pageBudgetTiers } from '../budget/pageBudgetTiers';
import { sameJson } from '../budget/relevance';
import { buildPrintDocument } from '../document/buildPrintDocument';
import { buildFitProbeResume, type FitInput, type FitResult } from './fitInput';
import { addPrintLayoutStyle } from './layoutStyles';
import { createPageMeasurer, type PageMeasurer } from './pageMeasurer';
import { findSpacingScale, spacingFits, type SpacingAttempt } from './spacingSearch';

export async function printedDocumentHtml(input: Pick<FitInput, 'title' | 'template' | 'language'>, sections: FitSection[], theme: ThemeConfig): Promise<string> {
  return addPrintLayoutStyle(await buildPrintDocument(buildFitProbeResume({ ...input, sections }, theme), true));
}

export async function openVariantMeasurer(input: FitInput, sections: FitSection[], theme: ThemeConfig = input.theme): Promise<PageMeasurer | null> {
  return createPageMeasurer(await printedDocumentHtml(input, sections, theme), input.template);
}

export async function fitByMeasurement(input: FitInput, options: FitOptions = {}): Promise<FitResult> {
  const unchanged: FitResult = { theme: input.theme, sections: input.sections };
  if (typeof document === 'undefined') return unchanged;
  let measurer: PageMeasurer | null = null;
  try {
    measurer = await openVariantMeasurer(input, input.sections);
    if (!measurer) return unchanged;
    const spacing: SpacingAttempt = findSpacingScale(input.theme, input.template, measurer.measure);
    if (spacingFits(spacing)) return { theme: spacing.theme, sections: input.sections };
    let previous = input.sections;
    for (const tier of pageBudgetTiers) {
      const trimmed = applyPageBudget(input.sections, tier, options);
      if (sameJson(trimmed, previous)) continue;
      previous = trimmed;
      measurer.dispose();
      measurer = await openVariantMeasurer(input, trimmed);
      if (!measurer) break;
      const attempt = findSpacingScale(input.theme, input.template, measurer.measure);
      if (spacingFits(attempt)) return { theme: attempt.theme, sections: trimmed };
    }
    return { theme: spacing.theme, sections: input.sections };
  } catch {
    return unchanged;
  } finally {
    measurer?.dispose();
  }
}

// The hidden frame opened on one content variant: its print document, as it would print, laid
// out for measuring under one theme after another.

import type { ThemeConfig } from '../../records/document';
import type { FitSection } from '../budget/applyPageBudget';
import { buildPrintDocument } from '../document/buildPrintDocument';
import { buildFitProbeResume, type FitInput } from './fitInput';
import { addPrintLayoutStyle } from './layoutStyles';
import { createPageMeasurer, type PageMeasurer } from './pageMeasurer';

export async function printedDocumentHtml(input: Pick<FitInput, 'title' | 'template' | 'language'>, sections: FitSection[], theme: ThemeConfig): Promise<string> {
  return addPrintLayoutStyle(await buildPrintDocument(buildFitProbeResume({ ...input, sections }, theme), true));
}

export async function openVariantMeasurer(input: FitInput, sections: FitSection[], theme: ThemeConfig = input.theme): Promise<PageMeasurer | null> {
  return createPageMeasurer(await printedDocumentHtml(input, sections, theme), input.template);
}

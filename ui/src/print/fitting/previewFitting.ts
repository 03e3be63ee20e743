// What the editor's preview asks of the fitting: the live preview's measured one-page variant
// (no printing), and the print preview's fitted PDF.

import type { Resume } from '../../records/document';
import { fitByMeasurement } from './fitByMeasurement';
import { applyFitResult, toFitInput } from './fitInput';
import { defaultFitOptions, printResumeOnOnePage } from './fitResumeToOnePage';
import type { PrintedPage } from './printSinglePage';

export async function fitForPreview(resume: Resume, signal?: AbortSignal): Promise<Resume> {
  const result = await fitByMeasurement(toFitInput(resume), defaultFitOptions(resume, {}), signal);
  signal?.throwIfAborted();
  return applyFitResult(resume, result);
}

export async function fitToOnePage(document: Resume, signal?: AbortSignal): Promise<Pick<Resume, 'themeConfig' | 'sections'>> {
  const fitted = await fitForPreview(document, signal);
  return { themeConfig: fitted.themeConfig, sections: fitted.sections };
}

export async function renderPrintPdf(document: Resume, signal?: AbortSignal): Promise<Pick<PrintedPage, 'document' | 'receipt'>> {
  const printed = await printResumeOnOnePage(document, {}, signal);
  return { document: printed.document, receipt: printed.receipt };
}

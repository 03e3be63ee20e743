// One print attempt: the resume's print document through the host's browser, read back, and
// accepted only as exactly one A4 page.

import type { Resume } from '../../records/document';
import { generatePdfPreview } from '../../desktop/client';
import { buildPrintDocument } from '../document/buildPrintDocument';
import { loadPdfPages, type LoadedPdfPages } from '../pageReading/loadPdfPages';
import { isA4PageSize } from '../pageReading/pageGeometry';
import { addPrintLayoutStyle } from './layoutStyles';

export interface PdfPreviewReceipt {
  bytesWritten: number;
  bytes: number[];
}

export interface PrintedPage {
  resume: Resume;
  // Open: whoever receives it closes it.
  document: LoadedPdfPages;
  receipt: PdfPreviewReceipt;
}

export function isChineseLanguage(language: string | null | undefined): boolean {
  return (language ?? '').toLowerCase().startsWith('zh');
}

export class A4PaperError extends Error {
  constructor(language: string) {
    super(isChineseLanguage(language) ? '打印纸张不是 A4，请重试。' : 'The printer did not produce A4 paper. Please retry.');
    this.name = 'A4PaperError';
  }
}

function checkSignal(signal: AbortSignal | undefined): void {
  signal?.throwIfAborted();
}

function readReceipt(value: unknown): PdfPreviewReceipt {
  const record = (value ?? {}) as Partial<PdfPreviewReceipt>;
  if (!Array.isArray(record.bytes)) throw new Error('generate_pdf_preview answered without PDF bytes');
  return { bytes: record.bytes, bytesWritten: typeof record.bytesWritten === 'number' ? record.bytesWritten : record.bytes.length };
}

export async function printSinglePage(resume: Resume, signal?: AbortSignal): Promise<PrintedPage | null> {
  checkSignal(signal);
  const html = addPrintLayoutStyle(await buildPrintDocument(resume, true));
  checkSignal(signal);
  const receipt = readReceipt(await generatePdfPreview({ html }));
  checkSignal(signal);
  const document = await loadPdfPages(new Uint8Array(receipt.bytes));
  try {
    checkSignal(signal);
    if (document.pageCount !== 1) {
      document.close();
      return null;
    }
    if (!isA4PageSize(await document.pageSize(0))) throw new A4PaperError(resume.language);
    return { resume, document, receipt };
  } catch (error) {
    document.close();
    throw error;
  }
}

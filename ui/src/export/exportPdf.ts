// The PDF export: the fitted one-page print, taken from the preview's PDF cache when the same
// content was printed already, else printed now and cached under its own anonymisation.
import { lookupPreviewPdf, storePreviewPdf } from '../editor/preview/previewPdfCache';
import type { PreviewSource } from '../editor/preview/previewSource';
import type { Resume } from '../records/document';
import { printResumeOnOnePage } from '../print/fitting/fitResumeToOnePage';
import { writeExport, type ExportFileResult } from './exportFiles';

export async function exportPdf(outputPath: string, exportResume: Resume, previewSource: PreviewSource, anonymized: boolean): Promise<ExportFileResult> {
  const cached = lookupPreviewPdf(previewSource.key, 'pdf', anonymized);
  if (cached) return writeExport(outputPath, 'pdf', cached.bytes);
  const printed = await printResumeOnOnePage(exportResume);
  printed.document.close();
  const { bytes, bytesWritten } = printed.receipt;
  storePreviewPdf({ key: previewSource.key, mode: 'pdf', bytes, bytesWritten, anonymized });
  return writeExport(outputPath, 'pdf', bytes);
}

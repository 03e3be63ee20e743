// The page's PDF reader with its own asset locations and canvases, for the import pipeline.
import { browserCanvasFactory } from '../print/pageReading/canvasFactory';
import { loadPdf, type LoadedPdf } from '../print/pageReading/loadPdf';
import { defaultPdfJsConfig } from '../print/pageReading/pdfJsConfig';

export function openResumePdf(bytes: Uint8Array): Promise<LoadedPdf> {
  return loadPdf(bytes, defaultPdfJsConfig, browserCanvasFactory);
}

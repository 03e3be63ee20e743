// Where pdf.js finds its worker and data files: the interface's own files (copied into the
// build under /pdfjs/ by the pdf.js assets plugin), never a remote host.

export interface PdfJsConfig {
  cMapUrl: string;
  standardFontDataUrl: string;
  wasmUrl: string;
  workerSrc?: string;
}

export const defaultPdfJsConfig: PdfJsConfig = {
  cMapUrl: '/pdfjs/cmaps/',
  standardFontDataUrl: '/pdfjs/standard_fonts/',
  wasmUrl: '/pdfjs/wasm/',
  workerSrc: '/pdfjs/pdf.worker.min.mjs',
};

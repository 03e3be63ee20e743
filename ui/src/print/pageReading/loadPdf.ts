// A loaded PDF document read with pdf.js: page sizes in CSS pixels, the text of every page, the
// line layout of one page and page images. pdf.js is a separate file loaded on first use (it
// needs browser features Node lacks, so nothing that merely imports this module loads it).
// The pdf.js objects behind a handle live in a private registry, so a closed or foreign handle
// is refused instead of touching a destroyed document.

import type { PDFDocumentLoadingTask, PDFDocumentProxy, PDFPageProxy } from 'pdfjs-dist';
import type { PdfCanvasFactory } from './canvasFactory';
import { CSS_PIXELS_PER_PDF_POINT, type PdfPageSize } from './pageGeometry';
import { bytesToBase64, copyPdfBytes, hasPdfHeader, type PdfBytes } from './pdfBytes';
import type { PdfJsConfig } from './pdfJsConfig';
import { groupTextLines, layoutPageText, pageReadsAsText, usableTextItems, type PageTextLayout, type PdfFontStyles } from './textLayout';

export interface PageText {
  index: number;
  text: string;
  // Set when the page's text cannot stand for it (glyphs mapped to no character, text at an
  // angle): the page is to be read from its picture.
  unreadable?: true;
}

export interface RenderedPage {
  index: number;
  dataUrl: string;
  width: number;
  height: number;
}

export interface LoadedPdf {
  readonly pageCount: number;
  pageSize(index: number): Promise<PdfPageSize>;
  extractText(): Promise<PageText[]>;
  pageTextLayout(index: number): Promise<PageTextLayout>;
  renderPage(index: number, scale?: number): Promise<RenderedPage>;
  close(): Promise<void>;
}

interface OpenPdf {
  document: PDFDocumentProxy;
  loadingTask: PDFDocumentLoadingTask;
  canvasFactory: PdfCanvasFactory;
}

const openPdfs = new WeakMap<LoadedPdf, OpenPdf>();

let pdfJsModule: Promise<typeof import('pdfjs-dist')> | null = null;

function loadPdfJs(): Promise<typeof import('pdfjs-dist')> {
  pdfJsModule ??= import('pdfjs-dist').catch((error: unknown) => {
    pdfJsModule = null;
    throw error;
  });
  return pdfJsModule;
}

function isPageIndex(index: number, pageCount: number): boolean {
  return Number.isInteger(index) && index >= 0 && index < pageCount;
}

function checkedPageIndex(index: number, pageCount: number): number {
  if (!isPageIndex(index, pageCount)) throw new RangeError(`PDF page ${index} is out of range`);
  return index;
}

function openEntry(handle: LoadedPdf, refusal: string): OpenPdf {
  const entry = openPdfs.get(handle);
  if (!entry) throw new Error(refusal);
  return entry;
}

async function withPage<T>(document: PDFDocumentProxy, index: number, read: (page: PDFPageProxy) => Promise<T>): Promise<T> {
  const page = await document.getPage(index + 1);
  try {
    return await read(page);
  } finally {
    page.cleanup();
  }
}

export async function loadPdf(bytes: PdfBytes, config: PdfJsConfig, canvasFactory: PdfCanvasFactory): Promise<LoadedPdf> {
  if (!hasPdfHeader(bytes)) throw new Error('loadPdf: 传入的字节不是 PDF（缺少 %PDF- 头）');
  const pdfjs = await loadPdfJs();
  if (config.workerSrc) pdfjs.GlobalWorkerOptions.workerSrc = config.workerSrc;
  const loadingTask = pdfjs.getDocument({
    data: copyPdfBytes(bytes),
    cMapUrl: config.cMapUrl,
    cMapPacked: true,
    standardFontDataUrl: config.standardFontDataUrl,
    wasmUrl: config.wasmUrl,
    useSystemFonts: true,
  });
  let document: PDFDocumentProxy;
  try {
    document = await loadingTask.promise;
  } catch (error) {
    void loadingTask.destroy();
    throw error;
  }

  const handle: LoadedPdf = {
    pageCount: document.numPages,
    async pageSize(index) {
      const entry = openEntry(handle, 'pageSize: PDF 已关闭');
      return withPage(entry.document, checkedPageIndex(index, handle.pageCount), async (page) => {
        const viewport = page.getViewport({ scale: CSS_PIXELS_PER_PDF_POINT });
        return { width: viewport.width, height: viewport.height };
      });
    },
    async extractText() {
      const entry = openEntry(handle, 'extractText: 这个 LoadedPdf 不是 loadPdf 产生的');
      const pages: PageText[] = [];
      for (let index = 0; index < handle.pageCount; index += 1) {
        const items = await withPage(entry.document, index, async (page) => usableTextItems((await page.getTextContent()).items));
        pages.push(pageReadsAsText(items) ? { index, text: groupTextLines(items) } : { index, text: '', unreadable: true });
      }
      return pages;
    },
    async pageTextLayout(index) {
      const entry = openEntry(handle, 'pageTextLayout: PDF 已关闭');
      return withPage(entry.document, checkedPageIndex(index, handle.pageCount), async (page) => {
        const content = await page.getTextContent();
        const viewport = page.getViewport({ scale: CSS_PIXELS_PER_PDF_POINT });
        return layoutPageText(usableTextItems(content.items), viewport, content.styles as PdfFontStyles);
      });
    },
    async renderPage(index, scale = 1) {
      const entry = openEntry(handle, 'renderPage: 这个 LoadedPdf 不是 loadPdf 产生的');
      if (!isPageIndex(index, handle.pageCount)) {
        throw new RangeError(`renderPage: 页码 ${index} 超出范围 0-${handle.pageCount - 1}`);
      }
      const drawScale = Number.isFinite(scale) && scale > 0 ? scale : 1;
      return withPage(entry.document, index, async (page) => {
        const viewport = page.getViewport({ scale: CSS_PIXELS_PER_PDF_POINT * drawScale });
        const width = Math.max(1, Math.round(viewport.width));
        const height = Math.max(1, Math.round(viewport.height));
        const canvas = entry.canvasFactory.createPageCanvas(width, height);
        await page.render({ canvas: null, canvasContext: canvas.canvasContext, viewport }).promise;
        const png = await canvas.toPng();
        return { index, dataUrl: `data:image/png;base64,${bytesToBase64(png)}`, width, height };
      });
    },
    async close() {
      const entry = openPdfs.get(handle);
      if (!entry) return;
      openPdfs.delete(handle);
      await entry.loadingTask.destroy();
    },
  };
  openPdfs.set(handle, { document, loadingTask, canvasFactory });
  return handle;
}

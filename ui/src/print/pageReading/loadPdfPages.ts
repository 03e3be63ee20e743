// The light PDF handle of the one-page fitting and the editor's preview: page count, sizes and
// text layout pass through to a LoadedPdf; page images are rendered one at a time per document,
// in request order, and the last six are kept so a page shown again is not drawn again.

import { browserCanvasFactory } from './canvasFactory';
import { loadPdf, type LoadedPdf, type RenderedPage } from './loadPdf';
import { A4_PAGE_PX, type PdfPageSize } from './pageGeometry';
import { hasPdfHeader, type PdfBytes } from './pdfBytes';
import { defaultPdfJsConfig } from './pdfJsConfig';
import type { PageTextLayout } from './textLayout';

export interface LoadedPdfPages {
  readonly pageCount: number;
  pageSize(index: number): Promise<PdfPageSize>;
  pageTextLayout(index: number): Promise<PageTextLayout>;
  close(): void;
}

export interface RenderPdfPageOptions {
  scale?: number;
}

interface OpenPages {
  pdf: LoadedPdf;
  renderedPages: Map<number, RenderedPage>;
  renderQueue: Promise<void>;
  closed: boolean;
}

const RENDER_CACHE_LIMIT = 6;

const openPages = new WeakMap<LoadedPdfPages, OpenPages>();

export async function loadPdfPages(bytes: PdfBytes): Promise<LoadedPdfPages> {
  if (!hasPdfHeader(bytes)) throw new Error('loadPdfPages: bytes are not a PDF (missing %PDF- header)');
  const pdf = await loadPdf(bytes, defaultPdfJsConfig, browserCanvasFactory);
  const entry: OpenPages = { pdf, renderedPages: new Map(), renderQueue: Promise.resolve(), closed: false };
  const pages: LoadedPdfPages = {
    pageCount: pdf.pageCount,
    pageSize: (index) => pdf.pageSize(index),
    pageTextLayout: (index) => pdf.pageTextLayout(index),
    close() {
      const open = openPages.get(pages);
      if (!open || open.closed) return;
      open.closed = true;
      openPages.delete(pages);
      open.renderedPages.clear();
      void open.pdf.close().catch(() => undefined);
    },
  };
  openPages.set(pages, entry);
  return pages;
}

function yieldToEventLoop(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

function positiveScale(scale: number | undefined): number {
  return typeof scale === 'number' && Number.isFinite(scale) && scale > 0 ? scale : 1;
}

async function renderIntoCache(entry: OpenPages, index: number, scale: number): Promise<RenderedPage> {
  const cached = entry.renderedPages.get(index);
  if (cached) return cached;
  const rendered = await entry.pdf.renderPage(index, scale);
  const page: RenderedPage = {
    index,
    dataUrl: rendered.dataUrl,
    width: rendered.width > 0 ? rendered.width : Math.round(A4_PAGE_PX.width * scale),
    height: rendered.height > 0 ? rendered.height : Math.round(A4_PAGE_PX.height * scale),
  };
  if (entry.closed) return page;
  entry.renderedPages.set(index, page);
  for (const oldest of entry.renderedPages.keys()) {
    if (entry.renderedPages.size <= RENDER_CACHE_LIMIT) break;
    entry.renderedPages.delete(oldest);
  }
  return page;
}

export async function renderPdfPage(
  pages: LoadedPdfPages,
  index: number,
  options: RenderPdfPageOptions = {},
): Promise<RenderedPage> {
  if (!Number.isInteger(index) || index < 0 || index >= pages.pageCount) {
    throw new RangeError(`renderPdfPage: page index ${index} is outside the document range 0-${pages.pageCount - 1}`);
  }
  const entry = openPages.get(pages);
  if (!entry) throw new Error('renderPdfPage: this LoadedPdfPages was not produced by loadPdfPages');
  const cached = entry.renderedPages.get(index);
  if (cached) return cached;
  const scale = positiveScale(options.scale);
  await yieldToEventLoop();
  const render = entry.renderQueue.then(() => renderIntoCache(entry, index, scale));
  entry.renderQueue = render.then(
    () => undefined,
    () => undefined,
  );
  return render;
}

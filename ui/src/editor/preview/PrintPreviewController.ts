// The print preview's state machine: which PDF is wanted, being made and shown, its pages as
// images, and the shared cache it reuses PDFs from.
import type { Resume, ResumeSection } from '../../records/document';
import { toRenderDocument } from '../../templates/renderDocument';
import { clearPreviewPdfCache, lookupPreviewPdf, storePreviewPdf } from './previewPdfCache';
import { makePreviewSource, type PreviewSource } from './previewSource';
import { errorText } from '../../lib/errorText';

export type PrintPhase = 'idle' | 'generating' | 'current' | 'outdated' | 'failed';

export interface PrintPreviewState {
  phase: PrintPhase;
  mode: 'pdf';
  pageCount: number;
  currentPage: number;
  pageImages: Record<number, string>;
  errorMessage: string;
}

// An opened PDF as the page reader gives it.
export interface PreviewPdfDocument {
  pageCount: number;
  close(): void | Promise<void>;
}

export interface PrintReceipt {
  bytes: number[];
  bytesWritten: number;
}

export interface PrintPreviewServices {
  // The signal ends a fitting no longer wanted: its prints are not taken.
  renderPrintPdf(document: Resume, signal: AbortSignal): Promise<{ document: PreviewPdfDocument; receipt: PrintReceipt }>;
  loadPdfPages(bytes: number[]): Promise<PreviewPdfDocument>;
  renderPdfPage(document: PreviewPdfDocument, index: number, options: { scale: number }): Promise<{ index: number; dataUrl: string }>;
}

export interface PrintPreviewController {
  getState(): PrintPreviewState;
  subscribe(listener: () => void): () => void;
  sync(resume: Resume | null, sections: ResumeSection[]): void;
  refresh(): Promise<void>;
  goToPage(page: number): Promise<void>;
  nextPage(): Promise<void>;
  prevPage(): Promise<void>;
  renderPages(indices: number[]): Promise<void>;
}

const KEPT_PAGE_IMAGES = 6;

function initialState(): PrintPreviewState {
  return { phase: 'idle', mode: 'pdf', pageCount: 0, currentPage: 1, pageImages: {}, errorMessage: '' };
}

function messageOf(error: unknown): string {
  const text = error instanceof Error || typeof error === 'string' ? errorText(error) : '';
  return text || 'Unknown error';
}

function closeQuietly(document: PreviewPdfDocument | null): void {
  if (!document) return;
  try {
    void Promise.resolve(document.close()).catch(() => undefined);
  } catch {
    // A document that fails to close is dropped all the same.
  }
}

export function createPrintPreviewController(services: PrintPreviewServices): PrintPreviewController {
  let state = initialState();
  const listeners = new Set<() => void>();
  let servedResumeId: string | null | undefined;
  let latestSource: PreviewSource | null = null;
  let wantedKey: string | null = null;
  let loadedKey: string | null = null;
  let loadedTemplate: string | null = null;
  let generatingKey: string | null = null;
  let generation: AbortController | null = null;
  let loaded: PreviewPdfDocument | null = null;

  const update = (change: Partial<PrintPreviewState>) => {
    state = { ...state, ...change };
    for (const listener of [...listeners]) listener();
  };

  // A PDF no longer wanted is not made: a fitting prints several times, and one left running
  // would print beside the fitting that is wanted.
  const stopGenerating = () => {
    generation?.abort();
    generation = null;
    generatingKey = null;
  };

  const reset = () => {
    stopGenerating();
    closeQuietly(loaded);
    loaded = null;
    latestSource = null;
    wantedKey = loadedKey = generatingKey = loadedTemplate = null;
    clearPreviewPdfCache();
    update(initialState());
  };

  const renderPages = async (indices: number[]) => {
    for (const index of indices) {
      if (index < 0 || index >= state.pageCount || state.pageImages[index] !== undefined) continue;
      const document = loaded;
      if (!document) return;
      let image: { dataUrl: string };
      try {
        image = await services.renderPdfPage(document, index, { scale: 1 });
      } catch {
        continue;
      }
      if (loaded !== document) return;
      // The six images nearest the current page stay; of two equally near, the earlier.
      const centre = state.currentPage - 1;
      const kept = [...Object.keys(state.pageImages).map(Number), index]
        .sort((a, b) => Math.abs(a - centre) - Math.abs(b - centre) || a - b)
        .slice(0, KEPT_PAGE_IMAGES);
      const images: Record<number, string> = {};
      for (const kept_index of kept) images[kept_index] = kept_index === index ? image.dataUrl : state.pageImages[kept_index];
      update({ pageImages: images });
    }
  };

  const generate = async (source: PreviewSource) => {
    const key = source.key;
    if (generatingKey === key) return;
    stopGenerating();
    const control = new AbortController();
    generation = control;
    generatingKey = key;
    wantedKey = key;
    update({ phase: 'generating', errorMessage: '' });
    let document: PreviewPdfDocument;
    try {
      const cached = lookupPreviewPdf(key, 'pdf', false);
      let receipt: PrintReceipt;
      if (cached) {
        document = await services.loadPdfPages(cached.bytes);
        receipt = { bytes: cached.bytes, bytesWritten: cached.bytesWritten };
      } else {
        const printed = await services.renderPrintPdf(toRenderDocument(source.resume, source.sections), control.signal);
        document = printed.document;
        receipt = printed.receipt;
      }
      if (wantedKey !== key) {
        closeQuietly(document);
        return;
      }
      storePreviewPdf({ key, mode: 'pdf', bytes: receipt.bytes, bytesWritten: receipt.bytesWritten, anonymized: false });
      closeQuietly(loaded);
      loaded = document;
      loadedKey = key;
      loadedTemplate = source.template;
      update({ phase: 'current', pageCount: document.pageCount, currentPage: 1, pageImages: {} });
    } catch (error) {
      if (wantedKey === key) update({ phase: 'failed', errorMessage: messageOf(error) });
      return;
    } finally {
      if (generation === control) {
        generation = null;
        generatingKey = null;
      }
    }
    await renderPages([0]);
    if (document.pageCount > 1) await renderPages([1]);
  };

  const goToPage = async (page: number) => {
    const whole = Number.isFinite(page) ? Math.trunc(page) : 1;
    const target = Math.min(Math.max(whole, 1), Math.max(1, state.pageCount));
    if (target !== state.currentPage) update({ currentPage: target });
    await renderPages([target - 1]);
  };

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    sync(resume, sections) {
      const resumeId = resume?.id ?? null;
      if (resumeId !== servedResumeId) {
        servedResumeId = resumeId;
        reset();
      }
      const source = makePreviewSource(resume, sections, 'pdf');
      latestSource = source;
      if (!source) {
        update({ phase: 'idle' });
        return;
      }
      wantedKey = source.key;
      if (generatingKey !== null && generatingKey !== source.key) stopGenerating();
      if (source.key === loadedKey) update({ phase: 'current' });
      else if (source.key === generatingKey) update({ phase: 'generating' });
      // An edit leaves the shown PDF marked out of date until asked for; a switch of template
      // changes the whole page, so the new one is printed at once.
      else if (loadedKey !== null && source.template === loadedTemplate) update({ phase: 'outdated' });
      else void generate(source);
    },
    refresh: async () => {
      if (latestSource) await generate(latestSource);
    },
    goToPage,
    nextPage: () => goToPage(state.currentPage + 1),
    prevPage: () => goToPage(state.currentPage - 1),
    renderPages,
  };
}

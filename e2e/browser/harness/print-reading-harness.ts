// Exposes the PDF reading layer and the print judge to the browser tests, which drive them on
// the fixture PDFs (printed by ./fixtures/make-pdfs) in real Chromium.
import { createPrintJudge } from '../../../ui/src/print/acceptance/printJudge';
import { fitFailureError } from '../../../ui/src/print/acceptance/fitFailure';
import type { GeneratedDocumentInput } from '../../../ui/src/print/acceptance/generatedDocument';
import { browserCanvasFactory } from '../../../ui/src/print/pageReading/canvasFactory';
import { loadPdf } from '../../../ui/src/print/pageReading/loadPdf';
import { loadPdfPages, renderPdfPage, type LoadedPdfPages } from '../../../ui/src/print/pageReading/loadPdfPages';
import { isA4PageSize } from '../../../ui/src/print/pageReading/pageGeometry';
import { defaultPdfJsConfig } from '../../../ui/src/print/pageReading/pdfJsConfig';

async function fixtureBytes(name: string): Promise<Uint8Array> {
  const response = await fetch(`/fixtures/${name}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function failure(run: () => Promise<unknown>): Promise<string> {
  try {
    await run();
    return 'no failure';
  } catch (error) {
    return `${(error as Error).name}: ${(error as Error).message}`;
  }
}

const harness = {
  async readFixture(name: string) {
    const pages = await loadPdfPages(Array.from(await fixtureBytes(name)));
    try {
      const size = await pages.pageSize(0);
      return { pageCount: pages.pageCount, size, isA4: isA4PageSize(size), layout: await pages.pageTextLayout(0) };
    } finally {
      pages.close();
    }
  },

  async extractText(name: string) {
    const pdf = await loadPdf(await fixtureBytes(name), defaultPdfJsConfig, browserCanvasFactory);
    const pages = await pdf.extractText();
    await pdf.close();
    return pages;
  },

  async refusals() {
    const encode = (text: string) => Array.from(text, (character) => character.charCodeAt(0));
    const seven = await loadPdfPages(await fixtureBytes('a4-seven-pages.pdf'));
    const pdf = await loadPdf(await fixtureBytes('letter.pdf'), defaultPdfJsConfig, browserCanvasFactory);
    await pdf.close();
    const result = {
      shortHeader: await failure(() => loadPdfPages(encode('%PDF'))),
      notPdf: await failure(() => loadPdf(encode('<html>'), defaultPdfJsConfig, browserCanvasFactory)),
      damaged: await failure(() => loadPdfPages(encode('%PDF-1.7\nnot really a pdf'))),
      sizeIndexes: await Promise.all([-1, 1.5, 7].map((index) => failure(() => seven.pageSize(index)))),
      renderOutOfRange: await failure(() => renderPdfPage(seven, 7)),
      closedLayout: await failure(() => pdf.pageTextLayout(0)),
      closedText: await failure(() => pdf.extractText()),
      closedRender: await failure(() => pdf.renderPage(0)),
      foreignPages: await failure(() => renderPdfPage({ ...seven } as LoadedPdfPages, 0)),
    };
    seven.close();
    seven.close();
    return { ...result, renderAfterClose: await failure(() => renderPdfPage(seven, 0)) };
  },

  async renderCache() {
    const pages = await loadPdfPages(await fixtureBytes('a4-seven-pages.pdf'));
    const all = await Promise.all([0, 1, 2, 3, 4, 5, 6].map((index) => renderPdfPage(pages, index)));
    const again = await Promise.all([6, 1, 0].map((index) => renderPdfPage(pages, index)));
    pages.close();
    return {
      sizes: all.map((page) => [page.index, page.width, page.height]),
      pngPrefix: all[0].dataUrl.slice(0, 22),
      sixCached: again[0] === all[6],
      secondCached: again[1] === all[1],
      firstDropped: again[2] !== all[0],
      pageCount: pages.pageCount,
    };
  },

  async renderScaled() {
    const pdf = await loadPdf(await fixtureBytes('a4-short.pdf'), defaultPdfJsConfig, browserCanvasFactory);
    const page = await pdf.renderPage(0, 2);
    const fallback = await pdf.renderPage(0, -3);
    await pdf.close();
    return [page.width, page.height, fallback.width, fallback.height];
  },

  async judgeFixture(name: string, requiredTexts: string[]) {
    const document: GeneratedDocumentInput = {
      title: 'Backend resume',
      template: 'classic',
      language: 'zh',
      themeJson: '{}',
      sections: [
        { sectionType: 'personal_info', title: 'Profile', content: { fullName: 'Li Wei', email: 'li.wei@example.com' } },
        { sectionType: 'work_experience', title: 'Experience', content: { items: [] } },
        { sectionType: 'projects', title: '工作经历', content: { items: [] } },
      ],
    };
    const judge = createPrintJudge(document, requiredTexts, {
      renderRichText: (text) => text,
      marginKeepingTemplates: [],
    });
    const pages = await loadPdfPages(await fixtureBytes(name));
    try {
      const size = await pages.pageSize(0);
      const verdict = judge(await pages.pageTextLayout(0), { margin: { top: 24, right: 24, bottom: 24, left: 24 } }, size.height);
      return { verdict, message: verdict === 'accepted' ? '' : fitFailureError(verdict, document.language, false).message };
    } finally {
      pages.close();
    }
  },
};

declare global {
  interface Window {
    printReading: typeof harness;
  }
}

window.printReading = harness;
document.getElementById('ready')!.textContent = 'ready';

import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { PreviewPanel, type PreviewPanelServices } from '../../../ui/src/editor/preview/PreviewPanel';
import { initInterfaceTexts } from '../../../ui/src/i18n/texts';
import { buildPrintDocument } from '../../../ui/src/print/document/buildPrintDocument';
import { applyPageBudget } from '../../../ui/src/print/budget/applyPageBudget';
import { pageBudgetTiers } from '../../../ui/src/print/budget/pageBudgetTiers';
import { compactTheme, printableHeight } from '../../../ui/src/print/fitting/fitTheme';
import { openVariantFrame, openVariantMeasurer } from '../../../ui/src/print/fitting/variantMeasurer';
import type { PageMeasurer } from '../../../ui/src/print/fitting/pageMeasurer';
import { toFitInput } from '../../../ui/src/print/fitting/fitInput';
import { printResumeOnOnePage } from '../../../ui/src/print/fitting/fitResumeToOnePage';
import { fitForPreview } from '../../../ui/src/print/fitting/previewFitting';
import { findSpacingScale, PAGE_RESERVE_PX } from '../../../ui/src/print/fitting/spacingSearch';
import type { Resume } from '../../../ui/src/records/document';
import { TemplatePreview } from '../../../ui/src/templates/TemplatePreview';
import '../../../ui/src/templates/builtInTemplates';
import { templateIds } from '../../../ui/src/templates/ids';
import { getTemplateModule, legacyTemplateBuilders } from '../../../ui/src/templates/registry';
import { richResume, richResumeTexts } from '../../../ui/src/testing/richResume';
import { sampleResume } from '../../../ui/src/testing/sampleResume';
import { templateDisplayName } from '../../../ui/src/views/gallery/templateCategories';
import { TemplateThumbnail } from '../../../ui/src/views/gallery/TemplateThumbnail';
import { useTranslation } from 'react-i18next';
import { buildSampleResume } from '../../../ui/src/views/gallery/sampleResume';
import './harness.css';

// Draws template previews, builds print documents and mounts the preview panel with page
// services that stand in for the PDF reader, so the browser tests reach each on its own.
declare global {
  interface Window {
    sampleResume(template: string): Resume;
    richResume(template: string): Resume;
    richResumeTexts: string[];
    showPreview(resume: Resume): void;
    showThumbnails(): void;
    buildPrint(resume: Resume, forPrint: boolean): Promise<string>;
    builtTemplates(): string[];
    mountPanel(options: { sheetHeight?: number; template?: string }): void;
    editSummary(text: string): void;
    panelCalls: string[];
    measureResume(resume: Resume): Promise<{ height: number; factor: number; overflow: number } | null>;
    measureTiersBothWays(resume: Resume): Promise<{ reused: (VariantReading | null)[]; fresh: (VariantReading | null)[]; framesOpened: number }>;
    fitForPreview(resume: Resume): Promise<Resume>;
    printOnOnePage(resume: Resume): Promise<{ themeConfig: Resume['themeConfig']; bytes: number[]; trimmed: boolean }>;
    textEscapes(resume: Resume): { text: string; by: number; edge: string }[];
    gallerySample(template: string): Resume;
    drawnHeight(resume: Resume): number;
  }
}

initInterfaceTexts();
const root: Root = createRoot(document.getElementById('root')!);

window.sampleResume = sampleResume;
window.richResume = richResume;
window.richResumeTexts = richResumeTexts;
window.gallerySample = buildSampleResume;
// Every id that draws in its own design: a module or an older pair.
window.builtTemplates = () => templateIds.filter((id) => getTemplateModule(id) || legacyTemplateBuilders.has(id));
window.buildPrint = (resume, forPrint) => buildPrintDocument(resume, forPrint);
// The real hidden-frame measurement of a resume: its height as it is, and the spacing search.
window.measureResume = async (resume) => {
  const input = toFitInput(resume);
  const measurer = await openVariantMeasurer(input, input.sections);
  if (!measurer) return null;
  try {
    const height = measurer.measure(input.theme);
    const { factor, overflow } = findSpacingScale(input.theme, input.template, measurer.measure);
    return { height, factor, overflow };
  } finally {
    measurer.dispose();
  }
};
// The resume cut to each budget tier, the tightest first, and whole: each variant measured in
// one frame that is shown one variant after another, and each in a frame of its own, under the
// resume's theme and the compact one; and how many frames the first way opened.
interface VariantReading {
  heights: number[];
  crowded: number[] | null;
}
window.measureTiersBothWays = async (resume) => {
  const input = toFitInput(resume);
  const themes = [input.theme, compactTheme(input.theme, input.template)];
  const limit = printableHeight(input.theme, input.template) - PAGE_RESERVE_PX;
  const variants = [...pageBudgetTiers].reverse().map((tier) => applyPageBudget(input.sections, tier, {}));
  variants.push(input.sections);
  const reading = (measurer: PageMeasurer): VariantReading => {
    const heights = themes.map((theme) => measurer.measure(theme));
    measurer.measure(input.theme);
    const crowded = measurer.crowdedSections(limit);
    return { heights, crowded: crowded && [...crowded].sort((first, second) => first - second) };
  };
  let framesOpened = 0;
  const countFrames = (changes: MutationRecord[]) => {
    framesOpened += changes.flatMap((change) => [...change.addedNodes]).filter((node) => node instanceof HTMLIFrameElement).length;
  };
  const frames = new MutationObserver(countFrames);
  frames.observe(document.body, { childList: true });
  const frame = openVariantFrame(input, input.theme);
  const reused: (VariantReading | null)[] = [];
  for (const sections of variants) reused.push(await frame.read(sections, reading));
  frame.dispose();
  countFrames(frames.takeRecords());
  frames.disconnect();
  const fresh: (VariantReading | null)[] = [];
  for (const sections of variants) {
    const measurer = await openVariantMeasurer(input, sections);
    fresh.push(measurer && reading(measurer));
    measurer?.dispose();
  }
  return { reused, fresh, framesOpened };
};
window.fitForPreview = fitForPreview;
// The print preview's one-page fitting, printing through whatever answers the bridge's
// generate_pdf_preview: the theme it settled on and the PDF it accepted.
window.printOnOnePage = async (resume) => {
  const printed = await printResumeOnOnePage(resume);
  printed.document.close();
  const trimmed = JSON.stringify(printed.resume.sections) !== JSON.stringify(resume.sections);
  return { themeConfig: printed.resume.themeConfig, bytes: printed.receipt.bytes, trimmed };
};

const TOLERANCE_PX = 1;

function isCell(element: Element): boolean {
  const parent = element.parentElement;
  if (!parent) return false;
  const display = getComputedStyle(parent).display;
  return display.includes('flex') || display.includes('grid');
}

// Draws the resume and lists every line of text that runs past the page or past the flex or
// grid cell (a column, a title column, a name column) it belongs to.
window.textEscapes = (resume) => {
  flushSync(() => window.showPreview(resume));
  const sheet = document.querySelector('[data-testid="sheet"] [data-theme-scope] > div')!;
  const page = sheet.getBoundingClientRect();
  const escapes: { text: string; by: number; edge: string }[] = [];
  const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent?.trim() ?? '';
    const parent = node.parentElement;
    if (!text || !parent || parent.closest('style, svg')) continue;
    range.selectNodeContents(node);
    const lines = [...range.getClientRects()].filter((rect) => rect.width > 0 && rect.height > 0);
    const cells: { box: DOMRect; edge: string }[] = [{ box: page, edge: 'page' }];
    for (let element: Element | null = parent; element && element !== sheet; element = element.parentElement) {
      if (isCell(element)) cells.push({ box: element.getBoundingClientRect(), edge: `${element.parentElement!.tagName.toLowerCase()} cell` });
    }
    for (const line of lines) {
      for (const { box, edge } of cells) {
        const by = Math.max(box.left - line.left, line.right - box.right);
        if (by > TOLERANCE_PX) {
          escapes.push({ text: text.slice(0, 60), by: Math.round(by), edge });
          break;
        }
      }
    }
  }
  return escapes;
};
window.showPreview = (resume) =>
  root.render(
    <div data-testid="sheet" style={{ width: 794 }}>
      <TemplatePreview resume={resume} />
    </div>,
  );

const pageImage =
  'data:image/svg+xml;base64,' + btoa('<svg xmlns="http://www.w3.org/2000/svg" width="794" height="1123"><rect width="794" height="1123" fill="#f8fafc"/></svg>');

window.panelCalls = [];
const services: PreviewPanelServices = {
  async fitToOnePage(document) {
    window.panelCalls.push('fit');
    return { themeConfig: document.themeConfig, sections: document.sections };
  },
  async renderPrintPdf() {
    window.panelCalls.push('print');
    return { document: { pageCount: 2, close() {} }, receipt: { bytes: [37, 80, 68, 70], bytesWritten: 4 } };
  },
  async loadPdfPages() {
    window.panelCalls.push('load');
    return { pageCount: 2, close() {} };
  },
  async renderPdfPage(_document, index) {
    return { index, dataUrl: pageImage };
  },
};

// Every template's sketch with its name and id: the contact sheet of the thumbnails.
function ContactSheet() {
  const { t } = useTranslation();
  return (
    <div data-testid="contact-sheet" style={{ display: 'grid', gridTemplateColumns: 'repeat(8, 120px)', gap: 12, padding: 16, width: 'max-content', background: '#f4f4f5' }}>
      {templateIds.map((id) => (
        <figure key={id} data-contact={id} style={{ margin: 0, font: '11px sans-serif' }}>
          <TemplateThumbnail template={id} className="aspect-[794/1123] w-full border border-zinc-200" />
          <figcaption style={{ marginTop: 4 }}>
            {templateDisplayName(id, t)} · {id}
          </figcaption>
        </figure>
      ))}
    </div>
  );
}
window.showThumbnails = () => root.render(<ContactSheet />);

// Without a sheet height the panel draws the resume in its template.
function Panel({ sheetHeight, template }: { sheetHeight?: number; template?: string }) {
  const [resume, setResume] = useState(() => {
    const sample = sampleResume(template ?? 'classic');
    sample.themeConfig.margin = { top: 24, right: 24, bottom: 24, left: 24 };
    return sample;
  });
  window.editSummary = (text) =>
    setResume((current) => ({ ...current, sections: current.sections.map((section) => (section.type === 'summary' ? { ...section, content: { text } } : section)) }));
  const Tall = () => <div data-testid="tall-content" style={{ height: sheetHeight }} />;
  return (
    <div style={{ width: 900, height: 760 }}>
      <PreviewPanel resume={resume} sections={resume.sections} services={services} ResumePreview={sheetHeight === undefined ? undefined : Tall} />
    </div>
  );
}

window.mountPanel = ({ sheetHeight, template }) => root.render(<Panel sheetHeight={sheetHeight} template={template} />);

window.drawnHeight = (resume) => {
  flushSync(() => window.showPreview(resume));
  return document.querySelector('[data-testid="sheet"] [data-theme-scope] > div')!.getBoundingClientRect().height;
};

// Lays a print document out in a hidden frame the size of an A4 page and measures the resume's
// height under one theme after another; only an override style changes between measurements.
// Another content of the same document (the same theme) can take the resume's place in the
// frame, which keeps its parsed style sheets and loaded fonts.

import type { ThemeConfig } from '../../records/document';
import { PROBE_SECTION_PREFIX } from './fitInput';
import { measureOverrideCss } from './layoutStyles';

export interface PageMeasurer {
  measure(theme: ThemeConfig): number;
  // After a measurement: the positions of the sections in the columns whose content ends below
  // `limit` (in the fullest column when none does), or null for a page of one column.
  crowdedSections(limit: number): ReadonlySet<number> | null;
  // Puts `markup` (the body of a print document built as the frame's was) in the resume's place
  // and waits for it as the frame's first load did; false when the frame cannot show it.
  showContent(markup: string): Promise<boolean>;
  dispose(): void;
}

const FRAME_LOAD_LIMIT_MS = 3000;
const FONT_WAIT_LIMIT_MS = 1500;
const FRAME_STYLE =
  'position:fixed;left:-20000px;top:0;width:794px;height:1123px;border:0;visibility:hidden;pointer-events:none;';

function waitAtMost<T>(promise: Promise<T>, limitMs: number): Promise<T | undefined> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(undefined), limitMs);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      () => {
        clearTimeout(timer);
        resolve(undefined);
      },
    );
  });
}

// Inserting the frame loads about:blank at once, before the print document is parsed, so the
// first load says nothing: only a document that holds the resume's root is the one to measure.
function printRootOf(frame: HTMLIFrameElement): HTMLElement | null {
  const page = frame.contentDocument;
  if (!page || page.readyState !== 'complete') return null;
  return page.querySelector<HTMLElement>('.resume-export');
}

function printDocumentLoaded(frame: HTMLIFrameElement): { loaded: Promise<HTMLElement>; stop(): void } {
  let stop = () => {};
  const loaded = new Promise<HTMLElement>((resolve) => {
    const check = () => {
      const root = printRootOf(frame);
      if (root) {
        stop();
        resolve(root);
      }
    };
    frame.addEventListener('load', check);
    stop = () => frame.removeEventListener('load', check);
  });
  return { loaded, stop: () => stop() };
}

function imageSettled(image: HTMLImageElement): Promise<void> {
  if (image.complete) return Promise.resolve();
  return new Promise((resolve) => {
    image.addEventListener('load', () => resolve(), { once: true });
    image.addEventListener('error', () => resolve(), { once: true });
  });
}

// What a fresh frame's load and font wait cover: its images and the fonts its text asks for.
// Reading the height lays the new text out, which requests any face the frame has not loaded.
async function contentSettled(page: Document, sheet: HTMLElement): Promise<void> {
  await waitAtMost(Promise.all([...sheet.querySelectorAll('img')].map(imageSettled)), FRAME_LOAD_LIMIT_MS);
  void sheet.scrollHeight;
  if (page.fonts && page.fonts.status !== 'loaded') await waitAtMost(page.fonts.ready, FONT_WAIT_LIMIT_MS);
}

interface Column {
  positions: number[];
  bottom: number;
}

// Section blocks side by side are in different columns; blocks one above the other (a column,
// or rows of a label and a text) are in the same one. A column ends where its last block does,
// with its own bottom padding.
function columnsOf(sheet: HTMLElement): Column[] {
  const top = sheet.getBoundingClientRect().top;
  const columns = new Map<number, Column>();
  for (const block of sheet.querySelectorAll<HTMLElement>(`[data-section^="${PROBE_SECTION_PREFIX}"]`)) {
    const position = Number(block.dataset.section!.slice(PROBE_SECTION_PREFIX.length));
    if (!Number.isInteger(position)) continue;
    const box = block.getBoundingClientRect();
    const parent = block.parentElement;
    const padding = parent ? Number.parseFloat(block.ownerDocument.defaultView?.getComputedStyle(parent).paddingBottom ?? '') || 0 : 0;
    const left = Math.round(box.left);
    const column = columns.get(left) ?? { positions: [], bottom: 0 };
    column.positions.push(position);
    column.bottom = Math.max(column.bottom, box.bottom - top + padding);
    columns.set(left, column);
  }
  return [...columns.values()];
}

export function crowdedColumns(columns: readonly Column[], limit: number): ReadonlySet<number> | null {
  if (columns.length < 2) return null;
  const over = columns.filter((column) => column.bottom > limit);
  const fullest = columns.reduce((first, second) => (second.bottom > first.bottom ? second : first));
  return new Set((over.length > 0 ? over : [fullest]).flatMap((column) => column.positions));
}

export async function createPageMeasurer(html: string, template: string): Promise<PageMeasurer | null> {
  if (typeof document === 'undefined') return null;
  const frame = document.createElement('iframe');
  if (!('srcdoc' in frame)) return null;
  const waiting = printDocumentLoaded(frame);
  try {
    frame.title = 'resume-page-fit';
    frame.setAttribute('aria-hidden', 'true');
    // Same origin so the frame can be measured; no scripts run in it.
    frame.setAttribute('sandbox', 'allow-same-origin');
    frame.tabIndex = -1;
    frame.setAttribute('style', FRAME_STYLE);
    frame.srcdoc = html;
    document.body.appendChild(frame);
    const sheet = await waitAtMost(waiting.loaded, FRAME_LOAD_LIMIT_MS);
    waiting.stop();
    const page = frame.contentDocument;
    if (!page || !sheet || !sheet.isConnected || sheet.ownerDocument !== page) {
      frame.remove();
      return null;
    }
    if (page.fonts) await waitAtMost(page.fonts.ready, FONT_WAIT_LIMIT_MS);
    const overrides = page.createElement('style');
    overrides.id = '__page-fit-overrides';
    page.head.appendChild(overrides);
    return {
      measure(theme) {
        overrides.textContent = measureOverrideCss(theme, template);
        return sheet.scrollHeight;
      },
      crowdedSections(limit) {
        return crowdedColumns(columnsOf(sheet), limit);
      },
      async showContent(markup) {
        if (!sheet.isConnected || frame.contentDocument !== page) return false;
        sheet.innerHTML = markup;
        await contentSettled(page, sheet);
        return sheet.isConnected && frame.contentDocument === page;
      },
      dispose() {
        frame.remove();
      },
    };
  } catch {
    waiting.stop();
    frame.remove();
    return null;
  }
}

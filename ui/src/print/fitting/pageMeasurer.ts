// Lays a print document out in a hidden frame the size of an A4 page and measures the resume's
// height under one theme after another; only an override style changes between measurements.

import type { ThemeConfig } from '../../records/document';
import { measureOverrideCss } from './layoutStyles';

export interface PageMeasurer {
  measure(theme: ThemeConfig): number;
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

export async function createPageMeasurer(html: string, template: string): Promise<PageMeasurer | null> {
  if (typeof document === 'undefined') return null;
  const frame = document.createElement('iframe');
  if (!('srcdoc' in frame)) return null;
  try {
    frame.title = 'resume-page-fit';
    frame.setAttribute('aria-hidden', 'true');
    // Same origin so the frame can be measured; no scripts run in it.
    frame.setAttribute('sandbox', 'allow-same-origin');
    frame.tabIndex = -1;
    frame.setAttribute('style', FRAME_STYLE);
    const loaded = new Promise<void>((resolve) => frame.addEventListener('load', () => resolve(), { once: true }));
    document.body.appendChild(frame);
    frame.srcdoc = html;
    await waitAtMost(loaded, FRAME_LOAD_LIMIT_MS);
    const page = frame.contentDocument;
    const sheet = page?.querySelector<HTMLElement>('.resume-export');
    if (!page || !sheet) {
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
      dispose() {
        frame.remove();
      },
    };
  } catch {
    frame.remove();
    return null;
  }
}

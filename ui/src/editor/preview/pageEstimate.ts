// Where A4 pages would break in the live preview, the zoom that fits the container, and which
// estimated page the viewer is looking at.
import type { ThemeConfig } from '../../records/document';
import { marginKeepingTemplates } from '../../templates/ids';

export const PAGE_WIDTH = 794;
export const PAGE_HEIGHT = 1123;
export const MIN_ZOOM = 30;
export const MAX_ZOOM = 150;
export const DEFAULT_ZOOM = 90;

// Templates that keep their own margins print edge to edge.
export const FULL_BLEED_TEMPLATE_IDS = marginKeepingTemplates;

export interface PageEstimate {
  pageCount: number;
  boundaries: number[];
  contentHeight: number;
}

function positiveMargin(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}

function verticalMargins(template: string, theme: Partial<ThemeConfig> | undefined): { top: number; bottom: number } {
  if (FULL_BLEED_TEMPLATE_IDS.has(template)) return { top: 0, bottom: 0 };
  const margin = theme?.margin ?? { top: 20, right: 20, bottom: 20, left: 20 };
  return { top: positiveMargin(margin.top), bottom: positiveMargin(margin.bottom) };
}

export function usablePageHeight(template: string, theme: Partial<ThemeConfig> | undefined): number {
  const { top, bottom } = verticalMargins(template, theme);
  return Math.max(1, PAGE_HEIGHT - top - bottom);
}

// The bottom margin of the drawing's last section.
export function trailingSectionGap(sheet: HTMLElement): number {
  const last = sheet.querySelector('[data-theme-scope] > div > [data-section]:last-child');
  return last ? positiveMargin(Number.parseFloat(getComputedStyle(last).marginBottom)) : 0;
}

// `trailingGap` is the last section's bottom margin: where the page margins replace the theme
// padding, the printed gap ends at the page edge and takes no room, while the live sheet holds
// it above the padding. A template that keeps its own margins holds it in print as well.
export function estimatePages(height: number, template: string, theme: Partial<ThemeConfig> | undefined, trailingGap = 0): PageEstimate {
  const { top, bottom } = verticalMargins(template, theme);
  const usable = usablePageHeight(template, theme);
  const unprinted = FULL_BLEED_TEMPLATE_IDS.has(template) ? 0 : positiveMargin(trailingGap);
  const content = Math.max(0, height - top - bottom - unprinted);
  if (!(content > 0)) return { pageCount: 1, boundaries: [], contentHeight: height };
  const pageCount = Math.max(1, Math.ceil(content / usable));
  const boundaries = Array.from({ length: pageCount - 1 }, (_, index) => top + (index + 1) * usable);
  return { pageCount, boundaries, contentHeight: height };
}

export function fitZoom(containerWidth: number): number {
  if (!Number.isFinite(containerWidth) || containerWidth <= 0) return DEFAULT_ZOOM;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.floor(((containerWidth - 32) / PAGE_WIDTH) * 100)));
}

const positiveFinite = (value: number) => Number.isFinite(value) && value > 0;

export function livePageAt(scrollOffset: number, viewportHeight: number, zoom: number, estimate: PageEstimate): number {
  const { boundaries, contentHeight, pageCount } = estimate;
  if (boundaries.length === 0 || !positiveFinite(viewportHeight) || !positiveFinite(zoom) || !positiveFinite(contentHeight) || !Number.isFinite(scrollOffset)) return 1;
  const scale = zoom / 100;
  const offset = scrollOffset / scale;
  const viewport = viewportHeight / scale;
  const centre = Math.min(Math.max(offset, 0), contentHeight - viewport) + viewport / 2;
  const below = boundaries.findIndex((boundary) => boundary > centre);
  return below === -1 ? pageCount : below + 1;
}

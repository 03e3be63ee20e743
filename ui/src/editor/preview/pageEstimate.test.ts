import { describe, expect, it } from 'vitest';
import { estimatePages, fitZoom, livePageAt, trailingSectionGap, usablePageHeight } from './pageEstimate';

const margins = (top: number, bottom: number) => ({ margin: { top, right: 20, bottom, left: 20 } });

describe('estimatePages', () => {
  it.each([
    [2500, 'classic', margins(24, 24), 3, [1099, 2174]],
    [0, 'classic', margins(24, 24), 1, []],
    [1123, 'modern', margins(24, 24), 1, []],
    [1124, 'modern', margins(24, 24), 2, [1123]],
    [2000, 'classic', margins(-10, Number.NaN), 2, [1123]],
  ])('%i px of %s', (height, template, theme, pageCount, boundaries) => {
    expect(estimatePages(height, template, theme)).toEqual({ pageCount, boundaries, contentHeight: height });
  });

  // The last section's bottom margin ends at the printed page's edge, so it never starts a page
  // of its own; a template keeping its own margins prints it.
  it.each([
    [1123 + 16, 'classic', 16, 1],
    [1123 + 17, 'classic', 16, 2],
    [1123 + 16, 'modern', 16, 2],
    [1123, 'classic', Number.NaN, 1],
  ])('%i px of %s with a last gap of %d px', (height, template, gap, pageCount) => {
    expect(estimatePages(height, template, margins(20, 20), gap)).toMatchObject({ pageCount, contentHeight: height });
  });

  it('reads the gap from the drawing', () => {
    const sheet = document.createElement('div');
    sheet.innerHTML = '<div data-theme-scope="s"><div><section data-section style="margin-bottom: 16px"></section><section data-section style="margin-bottom: 12px"></section></div></div>';
    expect(trailingSectionGap(sheet)).toBe(12);
    sheet.querySelector('[data-theme-scope] > div')!.append(document.createElement('footer'));
    expect(trailingSectionGap(sheet)).toBe(0);
  });

  it('keeps at least one pixel of usable height', () => {
    expect(usablePageHeight('classic', margins(600, 600))).toBe(1);
  });
});

describe('zoom and the live page', () => {
  it.each([
    [826, 100],
    [5000, 150],
    [100, 30],
    [0, 90],
    [Number.NaN, 90],
  ])('fits %d px as %d per cent', (width, zoom) => {
    expect(fitZoom(width)).toBe(zoom);
  });

  it('finds the page under the viewport centre', () => {
    const estimate = estimatePages(2500, 'classic', margins(24, 24));
    expect(livePageAt(0, 800, 100, estimate)).toBe(1);
    expect(livePageAt(900, 800, 100, estimate)).toBe(2);
    expect(livePageAt(5000, 800, 100, estimate)).toBe(2);
    expect(livePageAt(5000, 200, 100, estimate)).toBe(3);
    expect(livePageAt(450, 400, 50, estimate)).toBe(2);
    expect(livePageAt(900, 0, 100, estimate)).toBe(1);
  });
});

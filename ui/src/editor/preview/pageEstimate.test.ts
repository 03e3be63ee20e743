import { describe, expect, it } from 'vitest';
import { estimatePages, fitZoom, livePageAt, usablePageHeight } from './pageEstimate';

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

import { describe, expect, it } from 'vitest';
import { fitWithin } from '../lib/imageScale';
import { normalizeSectionContent } from './sectionContent';

describe('normalizeSectionContent', () => {
  it.each([
    ['summary', 'text', {}],
    ['projects', { items: { items: [{ id: 'p' }, 3] } }, { items: [{ id: 'p' }] }],
    ['custom', { items: 'x', placement: 'main' }, { items: [], placement: 'main' }],
    ['skills', { items: [{ name: 'Go' }] }, { categories: [{ name: 'Go' }] }],
    ['skills', { items: [{ name: 'Go' }], categories: [{ name: 'Rust' }] }, { items: [{ name: 'Go' }], categories: [{ name: 'Rust' }] }],
    ['github', { items: [{ id: 'a', language: 'Go', stars: 0 }, { id: 'b', stars: 7 }] }, { items: [{ id: 'a' }, { id: 'b', stars: 7 }] }],
    ['personal_info', { fullName: 'A', customLinks: [{ label: 'x', url: 'y' }] }, { fullName: 'A', customLinks: [{ label: 'x', url: 'y' }] }],
  ])('%s %j', (type, content, expected) => {
    expect(normalizeSectionContent(type, content)).toEqual(expected);
  });
});

describe('image downscale size', () => {
  it.each([
    [{ width: 1600, height: 1200 }, 200, { width: 200, height: 150 }],
    [{ width: 120, height: 80 }, 200, { width: 120, height: 80 }],
    [{ width: 300, height: 300 }, 200, { width: 200, height: 200 }],
    [{ width: 1000, height: 500 }, 320, { width: 320, height: 160 }],
    [{ width: 200, height: 300 }, 320, { width: 200, height: 300 }],
    [{ width: 333, height: 1000 }, 320, { width: 107, height: 320 }],
  ])('%j within %d px is %j', (size, limit, expected) => {
    expect(fitWithin(size, limit)).toEqual(expected);
  });
});

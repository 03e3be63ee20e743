import { describe, expect, it } from 'vitest';
import { clampSplitPercent, readStoredSplit } from './split';

describe('clampSplitPercent', () => {
  it.each([
    [0, 1000, 38],
    [100, 1000, 66],
    [50, 1000, 50],
    [10, 600, 25],
    [90, 600, 75],
    [Number.NaN, 1000, 52],
    [Number.POSITIVE_INFINITY, 1000, 52],
  ])('%d in a %d px container gives %d', (value, width, expected) => {
    expect(clampSplitPercent(value, width)).toBeCloseTo(expected, 5);
  });
});

describe('readStoredSplit', () => {
  const storage = (text: string | null) => ({ getItem: () => text });
  it.each([
    ['90', 75],
    ['10', 25],
    ['40.5', 40.5],
    ['wide', 52],
    [null, 52],
  ])('a stored %s opens at %d', (text, expected) => {
    expect(readStoredSplit(storage(text))).toBe(expected);
  });

  it('uses the default when the storage refuses to be read', () => {
    expect(readStoredSplit({ getItem: () => { throw new Error('denied'); } })).toBe(52);
  });
});

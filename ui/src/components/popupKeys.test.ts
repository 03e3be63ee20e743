import { describe, expect, it } from 'vitest';
import { gridTarget, menuTarget } from './popupKeys';

describe('menuTarget', () => {
  it.each([
    ['ArrowDown', 0, 3, 1],
    ['ArrowDown', 2, 3, 0],
    ['ArrowUp', 0, 3, 2],
    ['ArrowUp', -1, 3, 2],
    ['ArrowDown', -1, 3, 0],
    ['Home', 2, 3, 0],
    ['End', 0, 3, 2],
    ['Enter', 1, 3, null],
    ['ArrowDown', -1, 0, null],
  ])('%s from %i of %i goes to %s', (key, current, count, target) => {
    expect(menuTarget(key, current, count)).toBe(target);
  });
});

describe('gridTarget over twelve months in rows of four', () => {
  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowLeft', 5, 4],
    ['ArrowDown', 1, 5],
    ['ArrowUp', 9, 5],
    ['ArrowUp', 2, 2],
    ['ArrowDown', 10, 10],
    ['ArrowLeft', 0, 0],
    ['ArrowRight', 11, 11],
    ['ArrowRight', 3, 4],
    ['Home', 6, 4],
    ['End', 4, 7],
    ['PageDown', 4, null],
  ])('%s from %i goes to %s', (key, current, target) => {
    expect(gridTarget(key, current, 12, 4)).toBe(target);
  });
});

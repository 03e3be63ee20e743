import { describe, expect, it } from 'vitest';
import { pickerPlace } from './MonthPicker';

const button = (left: number, top: number) => new DOMRect(left, top, 200, 36);
const picker = { width: 256, height: 220 };
const window = { width: 1200, height: 760 };

describe('where the open month picker stands', () => {
  it.each([
    ['below its button where it fits', button(100, 100), { top: 140, left: 100 }],
    ['above its button near the window bottom', button(100, 700), { top: 476, left: 100 }],
    ['moved left at the right edge', button(1100, 100), { top: 140, left: 936 }],
    ['above and moved left in the bottom right corner', button(1100, 700), { top: 476, left: 936 }],
  ])('%s', (_, at, place) => {
    expect(pickerPlace(at, picker, window)).toEqual(place);
  });

  it('stays inside a window too short for either side', () => {
    expect(pickerPlace(button(100, 150), picker, { width: 1200, height: 300 })).toEqual({ top: 72, left: 100 });
  });
});

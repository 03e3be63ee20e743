import { describe, expect, it } from 'vitest';
import { cutText, cutWithEllipsis } from './cutText';

const emoji = '\u{1F600}';

describe('cutText', () => {
  it.each([
    ['a pair astride the limit is left out whole', `ab${emoji}c`, 3, 'ab'],
    ['a pair ending at the limit is kept', `ab${emoji}c`, 4, `ab${emoji}`],
    ['a text within the limit is unchanged', `ab${emoji}`, 9, `ab${emoji}`],
    ['a plain cut', 'abcdef', 3, 'abc'],
  ])('%s', (_case, text, limit, expected) => {
    expect(cutText(text, limit)).toBe(expected);
  });

  it('marks only a text it shortened', () => {
    expect(cutWithEllipsis(`a${emoji}`, 2)).toBe('a…');
    expect(cutWithEllipsis('ab', 2)).toBe('ab');
  });
});

import { describe, expect, it } from 'vitest';
import { cleanFailureMessage, cleanReleaseNotes, downloadPercent, formatReleaseDate } from './updateText';

describe('update texts', () => {
  it('computes the download percent, capped and rounded', () => {
    expect([
      downloadPercent(512, 1024),
      downloadPercent(5, 1000),
      downloadPercent(4096, 1024),
      downloadPercent(10, 0),
      downloadPercent(10, null),
    ]).toEqual([50, 1, 100, null, null]);
  });

  it('drops GitHub addresses from failures and notes', () => {
    expect(cleanFailureMessage(new Error('  boom http://github.com/a/b'), 'F', 'en')).toBe('boom');
    expect(cleanFailureMessage({ odd: true }, 'F', 'en')).toBe('F');
    expect(cleanReleaseNotes('- fixed [#12](https://github.com/o/r/pull/12)   \n- see https://github.com/o/r\t\n- [docs](https://docs.example/x)')).toBe(
      '- fixed #12\n- see\n- [docs](https://docs.example/x)',
    );
  });

  it('formats a parseable date per language and shows others unchanged', () => {
    expect(formatReleaseDate('2026-13-01T00:00:00Z', 'zh')).toBe('2026-13-01T00:00:00Z');
    expect(formatReleaseDate(null, 'en')).toBeNull();
    expect(formatReleaseDate('2026-12-01T10:00:00Z', 'en')).toMatch(/Dec 1, 2026/);
    expect(formatReleaseDate('2026-12-01T10:00:00Z', 'zh-CN')).toMatch(/2026年12月1日/);
    // The host's form: milliseconds and an offset.
    expect(formatReleaseDate('2026-03-05T00:07:09.100-05:30', 'en')).toMatch(/Mar [45], 2026/);
  });
});

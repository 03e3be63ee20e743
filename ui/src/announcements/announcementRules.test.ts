// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseSeenIds, pickCurrent, startsAtDate, toAnnouncements, usableButtonUrl, withSeenId } from './announcementRules';

describe('announcement rules', () => {
  it('skips dismissed show-once items and orders by priority, then by the larger id', () => {
    const items = toAnnouncements([
      { id: 9, priority: 5, showOnce: true, title: 'seen' },
      { id: 3, priority: 2, showOnce: false, title: 'low' },
      { id: 4, priority: 5, showOnce: false, title: 'tie, smaller id' },
      { id: 7, priority: 5, showOnce: false, title: 'tie, larger id' },
      'not an item',
    ]);
    expect(pickCurrent(items, [9])?.title).toBe('tie, larger id');
    expect(pickCurrent(items, [])?.title).toBe('seen');
    // A non-show-once item comes back however often it was dismissed.
    expect(pickCurrent(items.filter((item) => item.id === 3), [3])?.title).toBe('low');
    expect(pickCurrent([], [])).toBeNull();
  });

  it.each([
    [null, []],
    ['[1, "2", 3.5, null]', [1, 3.5]],
    ['{"0": 1}', []],
    ['not json', []],
  ])('reads the stored seen list %s', (stored, ids) => {
    expect(parseSeenIds(stored)).toEqual(ids);
  });

  it('keeps only the last 200 seen ids and never repeats one', () => {
    const full = Array.from({ length: 200 }, (_, index) => index);
    const next = withSeenId(full, 500);
    expect(next).toHaveLength(200);
    expect(next[0]).toBe(1);
    expect(next.at(-1)).toBe(500);
    expect(withSeenId(next, 500)).toBe(next);
  });

  it.each([
    [' https://example.com/notes ', 'https://example.com/notes'],
    ['https://例子.cn/a b', 'https://xn--fsqu00a.cn/a%20b'],
    ['http://example.com/notes', null],
    ['javascript:alert(1)', null],
    ['/relative/path', null],
    ['   ', null],
    [undefined, null],
  ])('uses %s as the link %s', (url, expected) => {
    expect(usableButtonUrl(url)).toBe(expected);
  });

  it.each([
    ['2026-03-01T23:30:00', '2026-03-01', 'UTC'],
    ['2026-03-01T23:30:00Z', '2026-03-02', 'Asia/Shanghai'],
    ['2026-03-01T23:30:00', '2026-03-02', 'Asia/Shanghai'],
    ['2026-03-01T01:00:00+0800', '2026-02-28', 'America/New_York'],
    ['2026-03-01T01:00:00-08:00', '2026-03-01', 'UTC'],
    ['soon, maybe next week', 'soon, mayb', 'UTC'],
    ['  ', '', 'UTC'],
  ])('shows the start %s as %s in %s', (startsAt, shown, zone) => {
    const previous = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(startsAtDate(startsAt)).toBe(shown);
    } finally {
      if (previous === undefined) delete process.env.TZ;
      else process.env.TZ = previous;
    }
  });
});

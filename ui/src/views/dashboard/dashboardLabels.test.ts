import { describe, expect, it } from 'vitest';
import { createTextInstance } from '../../i18n/textInstance';
import { interfaceResources } from '../../i18n/texts';
import { dataSizeLabel, greetingHeading, greetingNameOf, motivationIndex, placeholderTiles, relativeTimeLabel, targetLabel } from './dashboardLabels';

const texts = createTextInstance(interfaceResources);

describe('data size label', () => {
  // A JSON string of n-2 characters is n bytes long as JSON text.
  const ofBytes = (bytes: number) => 'x'.repeat(bytes - 2);
  it.each([
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1572864, '1.5 MB'],
  ])('%d bytes read %s', (bytes, label) => {
    expect(dataSizeLabel(ofBytes(bytes))).toBe(label);
  });

  it('counts UTF-8 bytes, not characters', () => {
    expect(dataSizeLabel({ title: '简历' })).toBe(`${'{"title":""}'.length + 6} B`);
  });
});

describe('relative time', () => {
  const now = Date.parse('2026-03-10T12:00:00Z');
  const ago = (ms: number) => new Date(now - ms).toISOString();
  it.each([
    [30_000, '1 分钟前'],
    [-60_000, '1 分钟前'],
    [59 * 60_000, '59 分钟前'],
    [90 * 60_000, '1 小时前'],
    [6.9 * 86_400_000, '6 天前'],
  ])('%d ms ago reads %s', (ms, label) => {
    expect(relativeTimeLabel(ago(ms), texts.t, now)).toBe(label);
  });

  it.each([
    [30_000, '1 minute ago'],
    [5 * 60_000, '5 minutes ago'],
    [90 * 60_000, '1 hour ago'],
    [3 * 3_600_000, '3 hours ago'],
    [1.5 * 86_400_000, '1 day ago'],
    [2 * 86_400_000, '2 days ago'],
  ])('in English %d ms ago reads %s', (ms, label) => {
    expect(relativeTimeLabel(ago(ms), texts.getFixedT('en'), now)).toBe(label);
  });

  it('shows the date after a week, and nothing without a time', () => {
    expect(relativeTimeLabel(ago(8 * 86_400_000), texts.t, now)).toBe(new Date(now - 8 * 86_400_000).toLocaleDateString());
    expect(relativeTimeLabel(undefined, texts.t, now)).toBe('');
  });
});

describe('motivation of the day', () => {
  it('stays the same all day and moves to the next text after local midnight', () => {
    const morning = motivationIndex(new Date(2026, 2, 10, 0, 1));
    expect(motivationIndex(new Date(2026, 2, 10, 23, 59))).toBe(morning);
    expect(motivationIndex(new Date(2026, 2, 11, 0, 0))).toBe((morning + 1) % 5);
    expect(motivationIndex(new Date(1970, 0, 1, 12))).toBe(0);
  });
});

describe('cards and labels', () => {
  it.each([
    [0, []],
    [1, ['create', 'templates', 'import']],
    [2, ['create', 'templates']],
    [3, ['create']],
    [5, ['create', 'templates', 'import']],
    [8, []],
  ])('%d cards get placeholder tiles %j', (cards, tiles) => {
    expect(placeholderTiles(cards)).toEqual(tiles);
  });

  it('joins the non-blank targets as written, company first', () => {
    expect(targetLabel({ targetCompany: ' Acme ', targetJobTitle: 'Engineer' })).toBe(' Acme  · Engineer');
    expect(targetLabel({ targetCompany: '  ', targetJobTitle: null })).toBe('');
  });

  it('greets with the trimmed name of the first personal section that has one', () => {
    const record = (sections: { sectionType: string; contentJson: string }[]) => ({ sections }) as never;
    expect(
      greetingNameOf(
        record([
          { sectionType: 'summary', contentJson: '{"fullName":"No"}' },
          { sectionType: 'personalInfo', contentJson: 'not json' },
          { sectionType: 'personal_info', contentJson: '{"fullName":"  "}' },
          { sectionType: 'personal_info', contentJson: '{"fullName":" 李雷 "}' },
        ]),
      ),
    ).toBe('李雷');
    expect(greetingNameOf(null)).toBe('');
  });
});

describe('greeting heading', () => {
  it.each([
    ['zh', 'Lin Wei', '欢迎回来，Lin Wei'],
    ['en', 'Lin Wei', 'Welcome back, Lin Wei'],
    ['en', '', 'Welcome back'],
  ])('in %s with the name "%s" reads %s', (language, name, heading) => {
    expect(greetingHeading(name, texts.getFixedT(language))).toBe(heading);
  });
});

import { describe, expect, it } from 'vitest';
import { WebSearchError } from '../../webSearchError';
import { radarResult } from './radarFixtures';
import { filterAndSortResults, filtersActive, initialResultFilters, webErrorCodeOf, webErrorTextKey, type RadarResult } from './radarResults';

const ids = (items: RadarResult[]) => items.map((item) => item.id);

describe('filterAndSortResults', () => {
  const items = [
    radarResult('a', { fit: 30, publishedAt: '2025-03-01', company: '甲科技' }),
    radarResult('b', { publishedAt: '2025-04-10', discoveryNote: 'Python 数据岗' }),
    radarResult('c', { fit: 70, fitReason: '对口 · 方向：数据分析' }),
  ];

  it.each([
    ['fit, a missing fit counting as 0', { text: '', sort: 'fit' }, ['c', 'a', 'b']],
    ['latest, a missing date last', { text: '', sort: 'latest' }, ['b', 'a', 'c']],
    ['text over title, company, snippet and reason, case ignored', { text: '  PYTHON ', sort: 'fit' }, ['b']],
    ['text matching the fit reason', { text: '对口', sort: 'fit' }, ['c']],
    ['text matching the company', { text: '甲科技', sort: 'latest' }, ['a']],
    ['text matching nothing', { text: '无此词', sort: 'fit' }, []],
  ] as const)('%s', (_name, filters, expected) => {
    expect(ids(filterAndSortResults(items, filters))).toEqual(expected);
  });

  it('leaves the list it was given in its order', () => {
    filterAndSortResults(items, { text: '', sort: 'latest' });
    expect(ids(items)).toEqual(['a', 'b', 'c']);
  });
});

describe('filtersActive', () => {
  it.each([
    [initialResultFilters, false],
    [{ ...initialResultFilters, text: '   ' }, false],
    [{ ...initialResultFilters, text: 'x' }, true],
    [{ ...initialResultFilters, source: 'web' as const }, true],
    [{ ...initialResultFilters, sort: 'latest' as const }, true],
  ])('%o gives %s', (filters, expected) => {
    expect(filtersActive(filters)).toBe(expected);
  });
});

describe('web discovery failures', () => {
  it('word a coded failure by its code and anything else as a network failure', () => {
    expect(webErrorCodeOf(new WebSearchError('rate_limited'))).toBe('rate_limited');
    expect(webErrorCodeOf(new Error('boom'))).toBe('network');
    expect(webErrorCodeOf('host said no')).toBe('network');
  });

  it.each([
    ['not_configured', 'jobs.search.webNotConfigured'],
    ['insufficient_balance', 'jobs.search.webErrors.insufficient_balance'],
    ['something_new', 'jobs.search.webErrors.network'],
  ])('%s is worded by %s', (code, key) => {
    expect(webErrorTextKey(code)).toBe(key);
  });
});

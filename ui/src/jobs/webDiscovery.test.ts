import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { silenceFallbackWarnings, testSites } from './testFixtures';
import {
  buildWebDiscoveryQueries,
  buildWebDiscoveryQuestion,
  discoverWebPostings,
  dropOfficialDuplicates,
  filterWebResults,
  guessCompanyFromSite,
  normalizePublishedDate,
  normalizeResultUrl,
  parseWebSearchResults,
} from './webDiscovery';
import { WebSearchError } from './webSearchError';

const march15 = new Date(2025, 2, 15, 10);
const exclusions = '-site:board-one.test -site:board-two.test';

describe('buildWebDiscoveryQueries', () => {
  it('adds the track, city, date filter and excluded boards', () => {
    const queries = buildWebDiscoveryQueries({ target: '数据分析师', city: '杭州市', roleHints: ['风控', '数据分析师', '第三'], now: march15, sites: testSites });
    expect(queries).toEqual([
      `数据分析师 校园招聘 杭州 after:2024-03-15 ${exclusions}`,
      `数据 校园招聘 杭州 after:2024-03-15 ${exclusions}`,
      `风控 校园招聘 杭州 after:2024-03-15 ${exclusions}`,
    ]);
    expect(buildWebDiscoveryQuestion({ target: '数据分析师', city: '杭州市', track: 'intern' })).toBe('数据分析师 杭州 实习 岗位');
  });

  it('rolls a date that does not exist over', () => {
    expect(buildWebDiscoveryQueries({ target: 'x', now: new Date(2024, 1, 29), sites: testSites, track: 'social' })[0]).toBe(`x 招聘 after:2023-03-01 ${exclusions}`);
  });

  it('sanitises operators and quotes, and gives nothing for operators alone', () => {
    expect(buildWebDiscoveryQueries({ target: '“Java” site:example.com -After:2020', maxQueries: 1, now: march15, sites: testSites })).toEqual([`Java 校园招聘 after:2024-03-15 ${exclusions}`]);
    expect(buildWebDiscoveryQueries({ target: 'site:example.com "', now: march15 })).toEqual([]);
  });

  it('drops the longer parts to stay within 128 characters, and the term when even that is too long', () => {
    const term = '长'.repeat(128 - exclusions.length - 1);
    expect(buildWebDiscoveryQueries({ target: term, city: '北京', now: march15, sites: testSites })).toEqual([`${term} ${exclusions}`]);
    expect(buildWebDiscoveryQueries({ target: `${term}长`, now: march15, sites: testSites })).toEqual([]);
  });
});

describe('result reading', () => {
  it.each([
    ['https://Jobs.Example.com/a/?utm_source=x&id=3&SPM=1#top', 'https://jobs.example.com/a?id=3'],
    ['https://jobs.example.com/', 'https://jobs.example.com/'],
    ['not a url ', 'not a url'],
  ])('normalises %s', (url, normalised) => {
    expect(normalizeResultUrl(url)).toBe(normalised);
  });

  it('keeps the higher-ranked of two results for one posting', () => {
    const { kept, duplicates, droppedListings, manualCount } = filterWebResults(
      [
        { title: 'A', url: 'https://jobs.example.com/p/1?utm_source=feed', snippet: '', rerankScore: 0.2 },
        { title: 'B', url: 'https://jobs.example.com/p/1/', snippet: '', rerankScore: 0.9 },
        { title: 'C', url: 'https://jobs.example.com/search?kw=x', snippet: '' },
        { title: 'D', url: 'https://m.board-one.test/job/1', snippet: '' },
      ],
      testSites,
    );
    expect(kept.map((result) => result.title)).toEqual(['B', 'D']);
    expect([duplicates, droppedListings, manualCount]).toEqual([1, 1, 1]);
  });

  it.each([
    ['某某市就业信息网', ''],
    ['杭州某某科技有限公司', '杭州某某科技有限公司'],
    ['某某论坛', ''],
    ['某网站', ''],
  ])('site %s gives company %j', (site, company) => {
    expect(guessCompanyFromSite(site)).toBe(company);
  });

  it.each([
    ['2024年3月5日', '2024-03-05'],
    ['2024/3/5', '2024-03-05'],
    ['发布于 2024.12.01', '2024-12-01'],
    ['昨天', ''],
  ])('date %s gives %j', (text, date) => {
    expect(normalizePublishedDate(text)).toBe(date);
  });

  it('reads results at the top or under data, and refuses other bodies', () => {
    expect(parseWebSearchResults(JSON.stringify({ data: { results: [] } }))).toEqual([]);
    expect(parseWebSearchResults(JSON.stringify({ results: [{ url: ' https://jobs.example.com/1 ', site_name: '甲公司', rerank_score: 2, authority: 'x' }, { title: 'no url' }, 7] }))).toEqual([
      { title: '', url: 'https://jobs.example.com/1', snippet: '', siteName: '甲公司', rerankScore: 2 },
    ]);
    for (const [body, message] of [['<html>', '响应不是合法的 JSON'], ['[]', '响应结构不是对象'], ['{}', '响应里没有 results 数组']]) {
      expect(() => parseWebSearchResults(body!)).toThrow(expect.objectContaining({ code: 'empty_response', message }));
    }
  });

  it('drops web results the site search found too', () => {
    expect(dropOfficialDuplicates([{ url: 'https://jobs.example.com/1/' }, { url: 'https://jobs.example.com/2' }], [{ url: 'https://jobs.example.com/1' }])).toEqual([{ url: 'https://jobs.example.com/2' }]);
  });
});

describe('discoverWebPostings', () => {
  let bridge: FakeBridge;
  silenceFallbackWarnings();
  afterEach(() => bridge.remove());

  const reply = (results: unknown[]) => ({ status: 200, body: JSON.stringify({ results }), errorCode: null });

  it('returns the results of the one query that succeeded, as scored postings', async () => {
    let call = 0;
    bridge = installFakeBridge({
      jobs_web_search: () => {
        call++;
        if (call < 4) return call === 1 ? { status: 429, body: '', errorCode: null } : { status: 0, body: 'x', errorCode: 'network' };
        return reply([{ title: '数据分析师（校园招聘）', url: 'https://jobs.example.com/p/9', snippet: '负责报表', site_name: '甲科技', date: '2025/1/2' }]);
      },
    });
    const resume = { id: 'r', sections: [{ id: 'e', type: 'education', title: '', content: { items: [{ id: 'e', field: '数学建模 统计分析' }] } }] };
    const found = await discoverWebPostings({ keyword: '数据分析师', limit: 10, resume }, testSites);
    expect(found.queries).toHaveLength(4);
    expect(found.items).toHaveLength(1);
    expect(found.items[0]).toMatchObject({ title: '数据分析师（校园招聘）', company: '甲科技', source: 'web', sourceLabel: '网络发现', salary: '面议', publishedAt: '2025-01-02', discoveryNote: '负责报表', official: false });
    expect(found.items[0]!.id).toMatch(/^web:[0-9a-f]{8}$/);
    expect(found.items[0]!.fitReason).toContain('对口');
    expect(bridge.calls[0]!.args).toEqual({ input: { query: found.queries[0], count: 50, oriQuestion: '数据分析师 校园招聘 岗位' } });
  });

  it('fails with the first failure when every query fails', async () => {
    bridge = installFakeBridge({ jobs_web_search: () => ({ status: 402, body: '', errorCode: null }) });
    const failure = await discoverWebPostings({ keyword: '运营', limit: 5 }, testSites).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(WebSearchError);
    expect(failure).toMatchObject({ code: 'insufficient_balance', status: 402 });
  });

  it('reads a failed command as a network failure, and an empty keyword as nothing to do', async () => {
    bridge = installFakeBridge({});
    await expect(discoverWebPostings({ keyword: '运营' }, testSites)).rejects.toMatchObject({ code: 'network' });
    const calls = bridge.calls.length;
    expect(await discoverWebPostings({ keyword: '  ' }, testSites)).toEqual({ items: [], queries: [], droppedListings: 0, manualCount: 0 });
    expect(bridge.calls.length).toBe(calls);
  });
});

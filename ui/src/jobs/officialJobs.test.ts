import { describe, expect, it } from 'vitest';
import {
  buildOfficialListUrl,
  createOfficialBackoff,
  fetchOfficialJobsPage,
  mapOfficialPosting,
  parseOfficialJobList,
  searchOfficialJobs,
  type FetcherReply,
} from './officialJobs';

const host = 'graduate-jobs.test';
const job = (id: string, fields: Record<string, unknown> = {}) => ({ jobId: id, jobName: `岗位${id}`, recName: ' 甲公司 ', areaCodeName: '深圳市南山区', ...fields });
const listReply = (list: unknown[]): FetcherReply => ({ status: 200, body: JSON.stringify({ flag: true, data: { list } }), contentType: 'application/json' });

// A fake site: answers each request from `answer` and records the request addresses.
function fakeSite(answer: (url: URL) => FetcherReply) {
  const requests: URL[] = [];
  const fetcher = async (url: string) => {
    const parsed = new URL(url);
    requests.push(parsed);
    return answer(parsed);
  };
  return { fetcher, requests };
}

const jobsFor = (query: string, count: number, offset = 0) => Array.from({ length: count }, (_, index) => job(`${query}-${offset + index}`));

describe('request addresses', () => {
  it.each([
    ['深圳市', '440300'],
    ['拉萨', ''],
    ['', ''],
  ])('city %j gives area code %j', (city, areaCode) => {
    const url = new URL(buildOfficialListUrl('数据 分析', city, { host, page: 2.7, limit: 80, track: 'intern' }));
    expect(url.origin + url.pathname).toBe(`https://${host}/student/jobs/jobslist/ajax/`);
    expect([...url.searchParams]).toEqual([['jobName', '数据 分析'], ['offset', '2'], ['limit', '50'], ['jobType', '03'], ['areaCode', areaCode], ['sourcesName', ''], ['sourcesType', '']]);
    expect(url.search).toContain('jobName=%E6%95%B0%E6%8D%AE+%E5%88%86%E6%9E%90');
  });
});

describe('parseOfficialJobList', () => {
  it.each([
    [{ flag: false }, []],
    [{ flag: 0, data: 'x' }, []],
    [{ flag: true, data: { list: null } }, []],
    [{ flag: true, data: { list: [{ jobId: '1' }] } }, [{ jobId: '1' }]],
  ])('reads %j', (body, list) => {
    expect(parseOfficialJobList(JSON.stringify(body))).toEqual(list);
  });

  it.each(['not json', '[]', '{"flag":true,"data":{}}', '{"data":{"list":[]}}', '{"flag":true,"data":{"list":[null]}}'])('refuses %s', (body) => {
    expect(() => parseOfficialJobList(body)).toThrow('国家大学生就业服务平台没有返回有效职位数据。');
  });
});

describe('mapOfficialPosting', () => {
  it.each([
    [8, 12.5, '8–12.5K/月'],
    [0, 0, '面议'],
    [0, 6, '0–6K/月'],
    [null, undefined, '面议'],
    ['x', 3, '面议'],
    [7.25, 9.04, '7.3–9K/月'],
  ])('pay %j to %j is %s', (lowMonthPay, highMonthPay, salary) => {
    expect(mapOfficialPosting(job('1', { lowMonthPay, highMonthPay }), '', host)!.salary).toBe(salary);
  });

  it('maps an entry, encodes its id and marks the city or province', () => {
    const posting = mapOfficialPosting(job('a/b', { recTags: ' 五险，双休、 ;包住 ', publishDate: new Date(2025, 0, 9, 12).getTime(), degreeName: ' 本科 ' }), '深圳市', host)!;
    expect(posting).toMatchObject({
      id: `https://${host}/student/jobs/a%2Fb/detail.html`,
      company: '甲公司',
      tags: ['五险', '双休', '包住'],
      publishedAt: '2025-01-09',
      updatedAt: '',
      degree: '本科',
      source: 'ncss',
      sourceLabel: '国家大学生就业服务平台',
      official: true,
      cityMatch: true,
    });
    expect(mapOfficialPosting(job('1', { areaCodeName: '广东省东莞市' }), '深圳', host)!.cityMatch).toBe(true);
    expect(mapOfficialPosting(job('1', { areaCodeName: '拉萨市' }), '拉萨', host)!.cityMatch).toBe(true);
    expect(mapOfficialPosting(job('1'), '', host)!.cityMatch).toBe(false);
    for (const id of ['.', '..', ' ']) expect(mapOfficialPosting(job(id), '', host)).toBeNull();
    expect(mapOfficialPosting(job('1', { jobName: ' ' }), '', host)).toBeNull();
  });
});

describe('fetchOfficialJobsPage', () => {
  it('backs off for five minutes after a 429, without calling the fetcher', async () => {
    let now = 1_000;
    const backoff = createOfficialBackoff(() => now);
    let status = 429;
    const site = fakeSite(() => (status === 429 ? { status, body: '' } : listReply([job('1')])));
    const page = () => fetchOfficialJobsPage(site.fetcher, '数据', '', { backoff, host });
    await expect(page()).rejects.toMatchObject({ message: '国家大学生就业服务平台暂时无法提供公开职位数据。', kind: 'refused', details: 'HTTP 429' });
    status = 200;
    now += 299_999;
    await expect(page()).rejects.toThrow('国家大学生就业服务平台暂时不可用，请稍后再试。');
    expect(site.requests).toHaveLength(1);
    now += 1;
    await expect(page()).resolves.toMatchObject({ items: [{ title: '岗位1' }], hasMore: false });
    expect(site.requests).toHaveLength(2);
  });

  it.each([
    [{ status: 500, body: '' }, '国家大学生就业服务平台暂时不可用。', { kind: 'unavailable', details: 'HTTP 500' }],
    [{ status: 0, body: '' }, '国家大学生就业服务平台没有返回有效职位数据。', { kind: 'invalid', details: '' }],
  ])('refuses %j', async (reply, message, failure) => {
    const backoff = createOfficialBackoff(() => 0);
    const refusal = fetchOfficialJobsPage(async () => reply, 'x', '', { backoff, host });
    await expect(refusal).rejects.toThrow(message);
    await expect(refusal).rejects.toMatchObject(failure);
    expect(backoff.isRunning()).toBe(false);
  });

  it('names the fetcher failure, and keeps its own report, address included, as the details', async () => {
    const report = 'Could not connect to www.ncss.example: Connection refused';
    const failing = async (): Promise<FetcherReply> => {
      throw new Error(report);
    };
    const refusal = fetchOfficialJobsPage(failing, 'x', '', { backoff: createOfficialBackoff(() => 0), host });
    await expect(refusal).rejects.toThrow(`国家大学生就业服务平台暂时不可用：${report}`);
    await expect(refusal).rejects.toMatchObject({ kind: 'unreachable', details: report });
  });
});

describe('searchOfficialJobs', () => {
  const options = (extra: Record<string, unknown> = {}) => ({ backoff: createOfficialBackoff(() => 0), host, ...extra });

  it('asks page 2 of the keyword after a full page 1 and keeps at most the limit', async () => {
    const site = fakeSite((url) => {
      const offset = Number(url.searchParams.get('offset'));
      return listReply(jobsFor('数据', 50, (offset - 1) * 50));
    });
    const results = await searchOfficialJobs(site.fetcher, '数据', '', options({ limit: 100 }));
    expect(site.requests.map((url) => [url.searchParams.get('offset'), url.searchParams.get('limit')])).toEqual([['1', '50'], ['2', '50']]);
    expect(results).toHaveLength(100);
  });

  it('keeps page 1 when page 2 fails, and asks no page 2 for a limit of 50', async () => {
    const site = fakeSite((url) => (url.searchParams.get('offset') === '2' ? { status: 500, body: '' } : listReply(jobsFor('数据', 50))));
    expect(await searchOfficialJobs(site.fetcher, '数据', '', options({ limit: 120 }))).toHaveLength(50);
    const once = fakeSite(() => listReply(jobsFor('数据', 50)));
    await searchOfficialJobs(once.fetcher, '数据', '', options({ limit: 50 }));
    expect(once.requests).toHaveLength(1);
  });

  it.each([
    [100, '50'],
    [30, '20'],
  ])('gives the extra queries of a limit of %d pages of %s', async (limit, size) => {
    const site = fakeSite(() => listReply([]));
    await searchOfficialJobs(site.fetcher, '数据分析师', '', options({ limit, queries: ['数据分析师', '数据', '风控'] }));
    const sizes = Object.fromEntries(site.requests.map((url) => [url.searchParams.get('jobName'), url.searchParams.get('limit')]));
    expect(sizes).toEqual({ 数据分析师: '50', 数据: size, 风控: size });
  });

  it('lists a job found by two queries once, where the first query put it', async () => {
    const site = fakeSite((url) => (url.searchParams.get('jobName') === 'a' ? listReply([job('1'), job('2')]) : listReply([job('3'), job('1')])));
    const results = await searchOfficialJobs(site.fetcher, 'a', '', options({ queries: ['a', '', 'b'] }));
    expect(results.map((posting) => posting.title)).toEqual(['岗位1', '岗位2', '岗位3']);
  });

  it('answers the records of the queries that worked, and the first error when none did', async () => {
    const partly = fakeSite((url) => (url.searchParams.get('jobName') === 'b' ? { status: 500, body: '' } : listReply([job('1')])));
    expect(await searchOfficialJobs(partly.fetcher, 'a', '', options({ queries: ['a', 'b'] }))).toHaveLength(1);
    const none = fakeSite(() => ({ status: 503, body: '' }));
    await expect(searchOfficialJobs(none.fetcher, 'a', '', options({ queries: ['a', 'b'] }))).rejects.toThrow('国家大学生就业服务平台暂时不可用。');
    expect(await searchOfficialJobs(none.fetcher, 'a', '', options({ queries: [' '] }))).toEqual([]);
  });
});

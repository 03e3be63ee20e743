import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { notPublicLinkReason } from '../../jobLinks';
import { addResultToLibrary, openPreview, readPreview, resetRadarState, runRadarSearch, updateRadar, useRadarStore, type RadarTask } from './radarStore';
import { radarResult } from './radarFixtures';

// The engine's configured sites, replaced by reserved names.
vi.mock('../../jobSites', async (original) => {
  const actual = await original<typeof import('../../jobSites')>();
  const { testSites } = await import('../../testFixtures');
  return { ...actual, jobSites: testSites };
});

const link = 'https://jobs.example.com/posting/7';
const webResult = radarResult('web:1', { title: '数据分析师', url: link });
const thinPage = { status: 200, contentType: 'text/html', body: '<p>请稍候</p>', finalUrl: link };
const platformPage = { status: 200, body: JSON.stringify({ title: '数据分析师', content: '岗位职责：\n1. 负责业务数据分析与报表搭建；\n任职要求：\n1. 熟悉 SQL；' }), errorCode: null };
const webReply = (url: string) => ({ status: 200, body: JSON.stringify({ results: [{ title: '数据分析师招聘', url, snippet: '负责数据分析' }] }), errorCode: null });
const officialReply = { status: 200, contentType: 'application/json', body: JSON.stringify({ flag: true, data: { list: [{ jobId: '42', jobName: '数据分析师', recName: '甲公司', areaCodeName: '杭州' }] } }) };

let bridge: FakeBridge;
beforeEach(() => {
  resetRadarState();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  bridge?.remove();
  vi.restoreAllMocks();
});

const commands = () => bridge.calls.map((call) => call.command);
const state = () => useRadarStore.getState();

describe('reading the preview text', () => {
  it.each([
    // The host's guard refused the address: final, the platform is never asked.
    [notPublicLinkReason, false],
    ['读取页面正文失败：页面正文超过大小上限', true],
    ['这个页面响应太慢，请稍后重试，或直接粘贴公告正文。', true],
  ])('shows the host fetch failure "%s" as it is', async (hostMessage, platformTried) => {
    bridge = installFakeBridge({
      jobs_fetch_page: () => {
        throw hostMessage;
      },
      jobs_web_fetch: () => ({ status: 502, body: '', errorCode: null }),
    });
    openPreview(webResult);
    await readPreview();
    expect(state().previewMessage).toEqual({ text: hostMessage });
    expect(state().previewText).toBe('');
    expect(commands().includes('jobs_web_fetch')).toBe(platformTried);
  });

  it('shows the site status of a missing page and does not ask the platform', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => ({ status: 404, contentType: 'text/html', body: '', finalUrl: link }) });
    openPreview(webResult);
    await readPreview();
    expect(state().previewMessage).toEqual({ text: '该链接返回 HTTP 404，请打开原页查看或粘贴公告正文。' });
    expect(commands()).toEqual(['jobs_fetch_page']);
  });

  it('marks text the platform fetch supplied, and not text the site gave', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => thinPage, jobs_web_fetch: () => platformPage });
    openPreview(webResult);
    await readPreview();
    expect(state()).toMatchObject({ fetchedBySearch: true, previewMessage: null, previewFetching: false });
    expect(state().previewText).toContain('负责业务数据分析');

    bridge.handlers.jobs_fetch_page = () => ({ status: 200, contentType: 'text/html', body: '<h2>岗位职责</h2><p>1. 负责业务数据分析与报表搭建；</p>', finalUrl: link });
    openPreview({ ...webResult });
    await readPreview();
    expect(state()).toMatchObject({ fetchedBySearch: false, previewMessage: null });
  });

  it('words a login-only link without fetching it', async () => {
    bridge = installFakeBridge({});
    openPreview({ ...webResult, url: 'https://qa.example.com/question/1' });
    await readPreview();
    expect(state().previewMessage).toEqual({ key: 'jobs.preview.fetchBlocked' });
    openPreview({ ...webResult, url: 'https://www.board-one.test/job_detail/1.html' });
    await readPreview();
    expect(state().previewMessage).toEqual({ key: 'jobs.preview.needLogin' });
    expect(bridge.calls).toEqual([]);
  });

  it('drops a reading that finishes after the preview closed', async () => {
    let answer: (value: unknown) => void = () => {};
    bridge = installFakeBridge({ jobs_fetch_page: () => new Promise((resolve) => (answer = resolve)) });
    openPreview(webResult);
    const reading = readPreview();
    await vi.waitFor(() => expect(commands()).toContain('jobs_fetch_page'));
    const other = { ...webResult, id: 'web:2' };
    openPreview(other);
    answer({ status: 200, contentType: 'text/html', body: '<h2>岗位职责</h2><p>1. 负责业务数据分析与报表搭建；</p>', finalUrl: link });
    await reading;
    expect(state()).toMatchObject({ previewItem: other, previewText: '', previewFetching: false });
  });
});

describe('the search', () => {
  it('runs both searches and says the site fetch failure in the user\'s words, the host message as its details', async () => {
    bridge = installFakeBridge({
      jobs_fetch_ncss: () => {
        throw '读取官方接口响应失败：响应正文超过大小上限';
      },
      jobs_web_search: () => ({ status: 0, body: '', errorCode: 'not_configured' }),
    });
    updateRadar({ keyword: '数据分析师' });
    await runRadarSearch(null);
    expect(state().searchError).toEqual({ message: { key: 'jobs.search.officialErrors.unreachable' }, details: '读取官方接口响应失败：响应正文超过大小上限' });
    expect(state()).toMatchObject({ webError: 'not_configured', officialBusy: false, webBusy: false, officialResults: null });
  });

  it('says the site is not configured, not that it failed, while its address is a placeholder', async () => {
    bridge = installFakeBridge({
      jobs_fetch_ncss: () => {
        throw '国家大学生就业服务平台的地址尚未配置，暂时不能搜索官方岗位。';
      },
      jobs_web_search: () => webReply(link),
    });
    updateRadar({ keyword: '数据分析师' });
    await runRadarSearch(null);
    expect(state()).toMatchObject({ officialNotConfigured: true, searchError: null, officialBusy: false, officialResults: null });
    expect(state().webResults?.map((item) => item.url)).toEqual([link]);
  });

  it('keeps the old official results on a failure and closes an open preview on success', async () => {
    bridge = installFakeBridge({ jobs_fetch_ncss: () => officialReply, jobs_web_search: () => webReply(link) });
    updateRadar({ keyword: '数据分析师' });
    openPreview(webResult);
    await runRadarSearch(null);
    expect(state().previewItem).toBeNull();
    expect(state().officialResults?.map((item) => item.title)).toEqual(['数据分析师']);
    expect(state().webResults?.map((item) => item.url)).toEqual([link]);

    bridge.handlers.jobs_fetch_ncss = () => ({ status: 500, body: '', contentType: null });
    await runRadarSearch(null);
    expect(state().searchError).toEqual({ message: { key: 'jobs.search.officialErrors.unavailable' }, details: 'HTTP 500' });
    expect(state().officialResults).toHaveLength(1);
  });

  it('drops what a search of an earlier visit finds out after the page was left', async () => {
    const official: ((value: unknown) => void)[] = [];
    const web: ((value: unknown) => void)[] = [];
    bridge = installFakeBridge({ jobs_fetch_ncss: () => new Promise((resolve) => official.push(resolve)), jobs_web_search: () => new Promise((resolve) => web.push(resolve)) });
    updateRadar({ keyword: '数据分析师' });
    const search = runRadarSearch(null);
    await vi.waitFor(() => expect(official.length * web.length).toBeGreaterThan(0));
    const [earlierOfficial, earlierWeb] = [official.length, web.length];
    resetRadarState();
    // The next visit searches too: its first web discovery must not take the old one's answer.
    updateRadar({ keyword: '算法工程师' });
    void runRadarSearch(null);
    await vi.waitFor(() => expect(web.length).toBeGreaterThan(earlierWeb));
    official.slice(0, earlierOfficial).forEach((resolve) => resolve(officialReply));
    web.slice(0, earlierWeb).forEach((resolve) => resolve(webReply('https://jobs.example.com/old')));
    await search;
    expect(state()).toMatchObject({ keyword: '算法工程师', officialBusy: true, webBusy: true, officialResults: null, webResults: null });
  });

  it('drops the web results of a search that a newer one overtook', async () => {
    const pending: ((value: unknown) => void)[] = [];
    bridge = installFakeBridge({ jobs_fetch_ncss: () => officialReply, jobs_web_search: () => new Promise((resolve) => pending.push(resolve)) });
    updateRadar({ keyword: '数据分析师' });
    const first = runRadarSearch(null);
    await vi.waitFor(() => expect(pending.length).toBeGreaterThan(0));
    const firstCount = pending.length;
    await vi.waitFor(() => expect(state().officialBusy).toBe(false));
    updateRadar({ keyword: '算法工程师' });
    const second = runRadarSearch(null);
    await vi.waitFor(() => expect(pending.length).toBeGreaterThan(firstCount));
    pending.slice(firstCount).forEach((resolve) => resolve(webReply('https://jobs.example.com/new')));
    await second;
    pending.slice(0, firstCount).forEach((resolve) => resolve(webReply('https://jobs.example.com/old')));
    await first;
    expect(state().webResults?.map((item) => item.url)).toEqual(['https://jobs.example.com/new']);
    expect(state().webBusy).toBe(false);
  });
});

describe('adding a result', () => {
  const task = (): RadarTask & { failures: string[]; finished: number } => {
    const record = { failures: [] as string[], finished: 0 };
    return Object.assign(record, {
      start: () => ({}),
      finishStep: () => void (record.finished += 1),
      failStep: (message: string) => void record.failures.push(message),
    });
  };

  it('counts a stored posting whose parse failed as added', async () => {
    bridge = installFakeBridge({ jobs_save_postings: () => 1, jobs_get_job: () => null });
    const reload = vi.fn(async () => []);
    const run = task();
    await addResultToLibrary(webResult, run, reload, 'pending');
    expect(state()).toMatchObject({ addedIds: ['web:1'], addingId: null, addStatus: { key: 'jobs.search.addedPendingParse' }, addFailed: false });
    expect(run.failures).toEqual(['pending']);
    expect(reload).toHaveBeenCalledOnce();
  });

  it('shows a failed save with the host message and does not count it as added', async () => {
    bridge = installFakeBridge({
      jobs_save_postings: () => {
        throw '保存岗位失败：disk full';
      },
    });
    const run = task();
    await addResultToLibrary(webResult, run, async () => [], 'pending');
    expect(state()).toMatchObject({ addedIds: [], addingId: null, addStatus: { text: '保存岗位失败：disk full' }, addFailed: true });
    expect(run.failures).toEqual(['保存岗位失败：disk full']);
  });
});

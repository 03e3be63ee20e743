import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { fetchPostingFromLink } from './linkReader';
import { silenceFallbackWarnings, testSites } from './testFixtures';

const link = 'https://jobs.example.com/posting/1';
const dutiesPage = { status: 200, contentType: 'text/html', body: '<p>岗位职责</p><p>负责数据分析</p>', finalUrl: link };
const thinPage = { status: 200, contentType: 'text/html', body: '<p>请稍候，正在加载页面内容……</p>', finalUrl: link };
const platformReply = (content: string) => ({ status: 200, body: JSON.stringify({ title: ' 平台标题 ', content }), errorCode: null });

let bridge: FakeBridge;
silenceFallbackWarnings();
afterEach(() => bridge?.remove());

const commands = () => bridge.calls.map((call) => call.command);

describe('fetchPostingFromLink', () => {
  it('reads a page through the host', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => dutiesPage });
    await expect(fetchPostingFromLink(link, testSites)).resolves.toMatchObject({ title: '', text: '岗位职责\n负责数据分析', fetchedBySearch: false });
    expect(bridge.calls[0]!.args).toEqual({ url: link });
  });

  it('hands back a manual-only link with its login page without fetching', async () => {
    bridge = installFakeBridge({});
    const result = await fetchPostingFromLink('https://www.board-one.test/job_detail/1.html', testSites);
    expect(result).toMatchObject({ verdict: { kind: 'manual' }, loginUrl: 'https://www.board-one.test/login' });
    expect(bridge.calls).toEqual([]);
  });

  it('rejects an invalid link with its reason', async () => {
    bridge = installFakeBridge({});
    await expect(fetchPostingFromLink('ftp://x', testSites)).rejects.toThrow('链接格式不正确，请粘贴完整的 http(s) 地址。');
  });

  it('stops at a manual-only refusal without the platform fetch', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => ({ ...dutiesPage, status: 404 }) });
    await expect(fetchPostingFromLink(link, testSites)).rejects.toMatchObject({ manualOnly: true, message: '该链接返回 HTTP 404，请打开原页查看或粘贴公告正文。' });
    expect(commands()).toEqual(['jobs_fetch_page']);
  });

  it('tries the platform after a page with little text and marks what it read, cut to 6,000', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => thinPage, jobs_web_fetch: () => platformReply(`岗位职责\n${'字'.repeat(7000)}`) });
    const result = await fetchPostingFromLink(link, testSites);
    expect(result).toMatchObject({ title: '平台标题', fetchedBySearch: true });
    expect('text' in result && result.text.length).toBe(6000);
    expect(bridge.calls[1]!.args).toEqual({ input: { url: link } });
  });

  it('shows the host fetch error when the platform has nothing usable', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => thinPage, jobs_web_fetch: () => ({ status: 0, body: 'x', errorCode: 'network' }) });
    await expect(fetchPostingFromLink(link, testSites)).rejects.toThrow('这个页面里可读的正文很少。');
  });

  it('shows a manual-only refusal of the platform reply', async () => {
    bridge = installFakeBridge({ jobs_fetch_page: () => thinPage, jobs_web_fetch: () => platformReply('该职位已关闭') });
    await expect(fetchPostingFromLink(link, testSites)).rejects.toThrow('这个岗位已经停止招聘或下架了，请打开原链接确认。');
  });

  // A failed host fetch used to be judged as an empty reply and shown as "maybe a PDF".
  it.each([
    '这个页面响应太慢，请稍后重试，或直接粘贴公告正文。',
    '读取页面正文失败：页面正文超过大小上限',
    '打不开这个页面（网络不可达或站点拒绝），请直接粘贴公告正文。',
  ])('passes on the host message %s when the platform fails too', async (message) => {
    bridge = installFakeBridge({
      jobs_fetch_page: () => {
        throw message;
      },
      jobs_web_fetch: () => ({ status: 0, body: '', errorCode: 'network' }),
    });
    await expect(fetchPostingFromLink(link, testSites)).rejects.toMatchObject({ message, manualOnly: false });
    expect(commands()).toEqual(['jobs_fetch_page', 'jobs_web_fetch']);
  });

  it('takes a refusal of the address guard as final: no platform fetch after it', async () => {
    bridge = installFakeBridge({
      jobs_fetch_page: () => {
        throw '该地址不是公开网页，请直接粘贴公告正文。';
      },
      jobs_web_fetch: () => platformReply('岗位职责：负责内网数据'),
    });
    await expect(fetchPostingFromLink(link, testSites)).rejects.toMatchObject({ message: '该地址不是公开网页，请直接粘贴公告正文。', manualOnly: true });
    expect(commands()).toEqual(['jobs_fetch_page']);
  });
});

describe('fetchPostingFromLink with workers', () => {
  // A worker double that runs the real worker module's judgement on a copy of what it is sent,
  // answering later as a worker does; `fail` makes it report a start-up error instead.
  const sent: unknown[] = [];
  let fail = false;
  class WorkerDouble {
    onmessage: ((event: { data: unknown }) => void) | null = null;
    onerror: (() => void) | null = null;
    postMessage(message: unknown) {
      sent.push(message);
      void import('./pageJudging').then(({ judgePage }) => {
        if (fail) this.onerror?.();
        else this.onmessage?.({ data: structuredClone(judgePage(structuredClone(message) as Parameters<typeof judgePage>[0])) });
      });
    }
    terminate() {}
  }

  afterEach(() => {
    Reflect.deleteProperty(globalThis, 'Worker');
    sent.length = 0;
    fail = false;
  });

  it('judges the host page in a worker and keeps a refusal whole across it', async () => {
    Object.assign(globalThis, { Worker: WorkerDouble });
    bridge = installFakeBridge({ jobs_fetch_page: () => ({ ...dutiesPage, status: 403, body: '<p>请先登录</p>', finalUrl: 'https://m.board-one.test/job/1' }) });
    const refusal = await fetchPostingFromLink(link, testSites).catch((error: unknown) => error);
    expect(refusal).toMatchObject({ name: 'JdFetchError', manualOnly: true, loginUrl: 'https://www.board-one.test/login', message: '该页面要求登录才能查看。请在浏览器登录后打开原岗位，再复制正文。' });
    expect(sent).toHaveLength(1);
  });

  it('judges the page itself when the worker cannot start', async () => {
    Object.assign(globalThis, { Worker: WorkerDouble });
    fail = true;
    bridge = installFakeBridge({ jobs_fetch_page: () => dutiesPage });
    await expect(fetchPostingFromLink(link, testSites)).resolves.toMatchObject({ text: '岗位职责\n负责数据分析' });
    expect(sent).toHaveLength(1);
  });
});

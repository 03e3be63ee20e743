import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { addPostingToLibrary, deletePosting, deletePostings, listLibraryPostings, savePastedPosting, searchOfficialPostings } from './postingIntake';
import { buildManualPosting } from './postingText';
import { analystResume, silenceFallbackWarnings, storedJob } from './testFixtures';

let bridge: FakeBridge;
silenceFallbackWarnings();
afterEach(() => bridge.remove());

const siteReply = (list: unknown[]) => ({ status: 200, body: JSON.stringify({ flag: true, data: { list } }), contentType: 'application/json' });
const rejecting = (message: string) => () => {
  throw message;
};
const requested = (call: { args: Record<string, unknown> }) => new URL((call.args.input as { url: string }).url);

describe('searchOfficialPostings', () => {
  it('searches the site with the site queries and sorts by fit', async () => {
    bridge = installFakeBridge({
      jobs_fetch_ncss: (args) => {
        const query = new URL((args.input as { url: string }).url).searchParams.get('jobName');
        return siteReply(query === '数据分析师' ? [{ jobId: '1', jobName: '高级数据经理' }, { jobId: '2', jobName: '数据分析师（校园招聘）' }] : []);
      },
    });
    const found = await searchOfficialPostings({ keyword: ' 数据分析师 ', city: '杭州', limit: 10, resume: analystResume() });
    expect(found.queries).toEqual(['数据分析师', '数据', 'Python 开发', '数据分析', '数据运营']);
    expect(found.items.map((item) => item.title)).toEqual(['数据分析师（校园招聘）', '高级数据经理']);
    expect(found.items).toHaveLength(2);
    expect(requested(bridge.calls[0]!).searchParams.get('areaCode')).toBe('330100');
  });

  it('holds the limit between 1 and 100', async () => {
    bridge = installFakeBridge({ jobs_fetch_ncss: (args) => siteReply(Array.from({ length: 50 }, (_, index) => ({ jobId: `${requested({ args }).searchParams.get('offset')}-${index}`, jobName: `岗位${index}` }))) });
    expect((await searchOfficialPostings({ keyword: '运营', limit: 0 })).items).toHaveLength(1);
    bridge.calls.length = 0;
    const found = await searchOfficialPostings({ keyword: '运营', limit: 500 });
    expect(found.items).toHaveLength(100);
    expect(bridge.calls.map((call) => requested(call).searchParams.get('offset'))).toContain('2');
  });

  it('refuses an empty keyword', async () => {
    bridge = installFakeBridge({});
    await expect(searchOfficialPostings({ keyword: ' ' })).rejects.toThrow('请填写目标岗位关键词');
  });

  // A failed site fetch used to read as an empty reply: "没有返回有效职位数据".
  it.each([
    ['国家大学生就业服务平台暂时不可用：Timeout was reached', '国家大学生就业服务平台暂时不可用：Timeout was reached'],
    ['读取官方接口响应失败：响应超过大小上限', '国家大学生就业服务平台暂时不可用：读取官方接口响应失败：响应超过大小上限'],
  ])('passes on the host message %s', async (hostMessage, shown) => {
    bridge = installFakeBridge({ jobs_fetch_ncss: rejecting(hostMessage) });
    await expect(searchOfficialPostings({ keyword: '运营' })).rejects.toThrow(shown);
  });
});

describe('savePastedPosting', () => {
  const text = '数据分析师\n岗位职责：负责数据分析报表。';

  it('saves a manual posting and stores its text over whatever it had', async () => {
    bridge = installFakeBridge({ jobs_save_postings: () => 1, jobs_save_raw_text: () => null });
    const record = await savePastedPosting({ text: ` ${text} `, target: '数据分析', resume: analystResume() });
    expect(record).toMatchObject({ id: buildManualPosting({ text: ` ${text} ` }).id, title: '数据分析师', source: 'manual' });
    expect(record.fitReason).toContain('对口');
    expect(bridge.calls.map((call) => [call.command, call.args.input])).toEqual([
      ['jobs_save_postings', { items: [record] }],
      ['jobs_save_raw_text', { jobId: record.id, rawText: text, expectedRawText: null }],
    ]);
  });

  it('refuses a paste the check refuses and passes a store failure on', async () => {
    bridge = installFakeBridge({ jobs_save_postings: rejecting('保存岗位失败：disk full') });
    await expect(savePastedPosting({ text: '太短' })).rejects.toThrow('公告内容太短');
    await expect(savePastedPosting({ text })).rejects.toThrow('保存岗位失败：disk full');
  });
});

describe('addPostingToLibrary', () => {
  it('keeps a result whose link cannot be read and reports the parse error', async () => {
    const posting = buildManualPosting({ title: '分析师', url: 'https://jobs.example.com/search?kw=1', text: '' });
    bridge = installFakeBridge({ jobs_save_postings: () => 1, jobs_get_job: () => storedJob({ id: posting.id, url: posting.url }) });
    const steps: string[] = [];
    expect(await addPostingToLibrary(posting, { onStep: (step) => steps.push(step) })).toEqual({ saved: 1, parsed: false, parseError: '请打开原链接，复制岗位职责和任职要求后粘贴正文。' });
    expect(steps[0]).toBe('reading');
  });

  it('stops when the save fails', async () => {
    bridge = installFakeBridge({ jobs_save_postings: rejecting('保存岗位失败：x') });
    await expect(addPostingToLibrary(buildManualPosting({ title: 't' }))).rejects.toThrow('保存岗位失败：x');
  });
});

describe('library operations', () => {
  it('lists the library with the filters as given', async () => {
    bridge = installFakeBridge({ jobs_list_library: () => ({ items: [storedJob()], total: 250 }) });
    expect(await listLibraryPostings({ limit: 200, query: '数据' })).toMatchObject({ total: 250, items: [{ id: 'job-1' }] });
    expect(bridge.calls[0]!.args).toEqual({ input: { limit: 200, query: '数据' } });
  });

  // These used to fall back to an empty library, 0 and false, which read as success.
  it('passes on an unreadable library', async () => {
    bridge = installFakeBridge({ jobs_list_library: rejecting('读取岗位库失败：database disk image is malformed') });
    await expect(listLibraryPostings()).rejects.toThrow('读取岗位库失败：database disk image is malformed');
  });

  it('passes on a failed delete', async () => {
    bridge = installFakeBridge({ jobs_delete_jobs: rejecting('删除岗位失败：database is locked'), jobs_delete_job: rejecting('删除岗位失败：database is locked') });
    await expect(deletePostings(['a', 'b'])).rejects.toThrow('删除岗位失败：database is locked');
    await expect(deletePosting('a')).rejects.toThrow('删除岗位失败：database is locked');
  });

  it('deletes nothing for an empty list without a call', async () => {
    bridge = installFakeBridge({});
    expect(await deletePostings([])).toBe(0);
    expect(bridge.calls).toEqual([]);
  });
});

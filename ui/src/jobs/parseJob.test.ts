import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { parseJobPosting } from './parseJob';
import { storedJob } from './testFixtures';

const duties = '岗位职责：\n1. 负责数据分析报表；\n任职要求：本科及以上学历。';
const answer = { title: '数据分析师', mustHave: ['本科及以上学历'], responsibilities: ['负责数据分析报表'] };

let bridge: FakeBridge;
afterEach(() => bridge.remove());

const commands = () => bridge.calls.map((call) => call.command);
const argsOf = (command: string) => bridge.calls.find((call) => call.command === command)!.args.input as Record<string, unknown>;

describe('parseJobPosting', () => {
  it('parses the stored text and stores the parse against that exact text', async () => {
    bridge = installFakeBridge({ jobs_run_json: () => answer, jobs_save_parsed: () => ({}) });
    const steps: string[] = [];
    const job = storedJob({ rawText: ` ${duties} `, posting: { title: ' 列表标题 ', company: '' } });
    const parsed = await parseJobPosting(job, { onStep: (step) => steps.push(step) });
    expect(steps).toEqual(['reading', 'parsing', 'generating', 'validating']);
    expect(parsed).toMatchObject({ title: '数据分析师', company: '丙公司', rawText: ` ${duties} `, source: 'manual' });
    expect(argsOf('jobs_run_json').prompt).toContain('岗位名称：列表标题\n公司名称：丙公司');
    expect(argsOf('jobs_save_parsed')).toEqual({ jobId: 'job-1', parsed, rawText: ` ${duties} ` });
  });

  it('refuses a text of 7 non-space characters without a link before asking the model', async () => {
    bridge = installFakeBridge({});
    await expect(parseJobPosting(storedJob({ rawText: '岗位 职责 三个字' }))).rejects.toThrow('没有读到岗位正文，请粘贴完整的岗位描述（建议包含职责和要求）。');
    expect(bridge.calls).toEqual([]);
  });

  it('stores a replacement text before the model runs, so a failed parse keeps it', async () => {
    bridge = installFakeBridge({
      jobs_save_raw_text: () => ({}),
      jobs_run_json: () => {
        throw '模型网络连接中断，请检查网络后重试。';
      },
    });
    const job = storedJob({ rawText: '旧的正文内容' });
    await expect(parseJobPosting(job, { text: `  ${duties}  ` })).rejects.toThrow('模型网络连接中断');
    expect(commands()).toEqual(['jobs_save_raw_text', 'jobs_run_json']);
    expect(argsOf('jobs_save_raw_text')).toEqual({ jobId: 'job-1', rawText: duties, expectedRawText: '旧的正文内容' });
  });

  it('does not store a replacement equal to the stored text apart from white space', async () => {
    bridge = installFakeBridge({ jobs_run_json: () => answer, jobs_save_parsed: () => ({}) });
    await parseJobPosting(storedJob({ rawText: duties }), { text: `\n${duties}\n` });
    expect(commands()).toEqual(['jobs_run_json', 'jobs_save_parsed']);
  });

  it('refuses a replacement the paste check refuses', async () => {
    bridge = installFakeBridge({});
    await expect(parseJobPosting(storedJob({ rawText: duties }), { text: '太短了' })).rejects.toThrow('公告内容太短');
    expect(bridge.calls).toEqual([]);
  });

  it('sends 16,000 characters, keeps 24,000 in the parse and guards the store with the whole text', async () => {
    bridge = installFakeBridge({ jobs_run_json: () => answer, jobs_save_parsed: () => ({}) });
    const long = `岗位职责\n${'字'.repeat(30000)}`;
    await parseJobPosting(storedJob({ rawText: long }));
    expect(argsOf('jobs_run_json').prompt).toContain(`---\n${long.slice(0, 16000)}\n---`);
    expect((argsOf('jobs_save_parsed').parsed as { rawText: string }).rawText).toBe(long.slice(0, 24000));
    expect(argsOf('jobs_save_parsed').rawText).toBe(long);
  });

  it('stores nothing when no requirement was extracted, and lays the miss on the model', async () => {
    bridge = installFakeBridge({ jobs_run_json: () => ({ title: 'x', mustHave: [], responsibilities: [] }) });
    await expect(parseJobPosting(storedJob({ rawText: duties }))).rejects.toThrow('模型没有从这份公告里提取出职责或要求，请重试或换一个模型。');
    expect(commands()).toEqual(['jobs_run_json']);
  });

  it('passes on the store refusal when the text changed meanwhile', async () => {
    bridge = installFakeBridge({
      jobs_run_json: () => answer,
      jobs_save_parsed: () => {
        throw '岗位正文已被修改，请刷新后重试。';
      },
    });
    await expect(parseJobPosting(storedJob({ rawText: duties }))).rejects.toThrow('岗位正文已被修改，请刷新后重试。');
  });

  it('reads an empty posting from its link and stores that text first', async () => {
    const link = 'https://jobs.example.com/posting/9';
    bridge = installFakeBridge({
      jobs_fetch_page: () => ({ status: 200, contentType: 'text/html', body: `<p>${duties}</p>`, finalUrl: link }),
      jobs_save_raw_text: () => ({}),
      jobs_run_json: () => answer,
      jobs_save_parsed: () => ({}),
    });
    await parseJobPosting(storedJob({ url: link, rawText: '' }));
    expect(commands()).toEqual(['jobs_fetch_page', 'jobs_save_raw_text', 'jobs_run_json', 'jobs_save_parsed']);
    expect(argsOf('jobs_save_raw_text')).toEqual({ jobId: 'job-1', rawText: duties, expectedRawText: '' });
  });

  it('asks for the text by hand when the link cannot be fetched directly', async () => {
    bridge = installFakeBridge({});
    await expect(parseJobPosting(storedJob({ url: 'https://jobs.example.com/search?kw=x' }))).rejects.toThrow('请打开原链接，复制岗位职责和任职要求后粘贴正文。');
  });
});

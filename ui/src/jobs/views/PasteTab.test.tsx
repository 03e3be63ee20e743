import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ConfirmProvider } from '../../components/confirm/ConfirmProvider';
import { initInterfaceTexts } from '../../i18n/texts';
import { installFakeBridge, type CommandHandler, type FakeBridge } from '../../testing/fakeBridge';
import { buildManualPosting } from '../postingText';
import { PasteTab } from './PasteTab';

let bridge: FakeBridge;
beforeAll(() => {
  initInterfaceTexts();
});
afterEach(() => {
  cleanup();
  bridge.remove();
  vi.restoreAllMocks();
});

const address = 'https://careers.example.com/jobs/42';
const pasted = '岗位职责：负责数据看板的搭建与维护，跟进业务指标。任职要求：熟练使用 SQL 与 Python，有数据分析项目经历。';
const storedText = '岗位职责：负责旧版报表的整理与日常维护工作，协助运营同学完成周报。';
const postingId = buildManualPosting({ text: pasted, url: address }).id;

function renderTab(handlers: Record<string, CommandHandler>) {
  bridge = installFakeBridge({ jobs_save_postings: () => 1, jobs_save_raw_text: () => null, ...handlers });
  const onSaved = vi.fn();
  render(
    <ConfirmProvider>
      <PasteTab keyword="数据分析" city="杭州" profileDocument={null} onSaved={onSaved} />
    </ConfirmProvider>,
  );
  return onSaved;
}

const type = (name: string, value: string) => fireEvent.change(screen.getByRole('textbox', { name }), { target: { value } });
const rawTextWrites = () => bridge.calls.filter((call) => call.command === 'jobs_save_raw_text').map((call) => call.args.input);

describe('PasteTab onto a stored posting', () => {
  const stored = { id: postingId, title: '数据分析师', url: address, rawText: storedText, parsed: { responsibilities: ['x'], mustHave: ['y'] } };

  it('asks before replacing another text, and writes nothing when refused', async () => {
    const onSaved = renderTab({ jobs_get_job: () => stored });
    type('可选：岗位详情页链接（公开页面可直接抓取）', address);
    type('粘贴完整的岗位公告正文，建议包含岗位职责与任职要求。', pasted);
    fireEvent.click(screen.getByRole('button', { name: '收进岗位库' }));
    expect(await screen.findByText(/岗位库里已有「数据分析师」/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    await waitFor(() => expect((screen.getByRole('button', { name: '收进岗位库' }) as HTMLButtonElement).disabled).toBe(false));
    expect(bridge.calls.map((call) => call.command)).toEqual(['jobs_get_job']);
    expect(onSaved).not.toHaveBeenCalled();
    expect((screen.getByRole('textbox', { name: /粘贴完整的岗位公告正文/ }) as HTMLTextAreaElement).value).toBe(pasted);
  });

  // One write per confirmed paste, against the text the question was asked about: a text
  // changed elsewhere meanwhile is refused by the host, and nothing writes over it afterwards.
  const changedElsewhere = '公告正文已更新，请重新打开岗位后再试。';
  it.each([
    ['the stored text is unchanged', () => null, 1],
    [
      'the text was changed elsewhere',
      () => {
        throw changedElsewhere;
      },
      0,
    ],
  ])('when confirmed, writes once against the text it loaded: %s', async (_name, writeAnswer, saved) => {
    const onSaved = renderTab({ jobs_get_job: () => stored, jobs_save_raw_text: writeAnswer });
    type('可选：岗位详情页链接（公开页面可直接抓取）', address);
    type('粘贴完整的岗位公告正文，建议包含岗位职责与任职要求。', pasted);
    fireEvent.click(screen.getByRole('button', { name: '收进岗位库' }));
    fireEvent.click(await screen.findByRole('button', { name: '替换正文' }));
    await waitFor(() => expect(onSaved.mock.calls.length + screen.queryAllByRole('alert').length).toBe(1));
    expect(onSaved).toHaveBeenCalledTimes(saved);
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(saved ? null : changedElsewhere);
    expect(rawTextWrites()).toEqual([{ jobId: postingId, rawText: pasted, expectedRawText: storedText }]);
  });

  it.each([
    ['no stored posting', null],
    ['a stored posting with the same text', { ...stored, rawText: `${pasted}\n` }],
    ['a stored posting without text', { ...stored, rawText: '' }],
  ])('saves at once onto %s', async (_name, reply) => {
    const onSaved = renderTab({ jobs_get_job: () => reply });
    type('可选：岗位详情页链接（公开页面可直接抓取）', address);
    type('粘贴完整的岗位公告正文，建议包含岗位职责与任职要求。', pasted);
    fireEvent.click(screen.getByRole('button', { name: '收进岗位库' }));
    await waitFor(() => expect(onSaved).toHaveBeenCalledTimes(1));
    expect(screen.queryByText(/岗位库里已有/)).toBeNull();
    expect(rawTextWrites()).toEqual([{ jobId: postingId, rawText: pasted, expectedRawText: null }]);
  });
});

describe('PasteTab fetching from an address', () => {
  const page = `<html><head><title>数据分析师</title></head><body><main><h2>岗位职责</h2><p>${pasted}</p></main></body></html>`;

  it.each([
    ['the host', { jobs_fetch_page: () => ({ status: 200, contentType: 'text/html', body: page, finalUrl: address }) }, false],
    [
      'the platform search service',
      {
        jobs_fetch_page: () => ({ status: 200, contentType: 'application/pdf', body: '', finalUrl: address }),
        jobs_web_fetch: () => ({ status: 200, body: JSON.stringify({ title: '数据分析师', content: pasted }) }),
      },
      true,
    ],
  ])('marks the text only when %s read it', async (_name, handlers, marked) => {
    renderTab(handlers);
    type('可选：岗位详情页链接（公开页面可直接抓取）', address);
    fireEvent.click(screen.getByRole('button', { name: '抓取正文' }));
    await waitFor(() => expect((screen.getByRole('textbox', { name: /粘贴完整的岗位公告正文/ }) as HTMLTextAreaElement).value).toContain('负责数据看板'));
    expect(screen.queryByText(/由平台搜索服务代为读取/) !== null).toBe(marked);
  });
});

// The engine words its refusals in Chinese; an English interface must not show them so.
describe('PasteTab in English', () => {
  const notAPosting = 'Some words about my weekend, long enough to pass the length check, but no posting at all.';

  it.each([
    ['a private address', (() => type('Optional: job detail URL (public pages can be fetched)', 'http://192.168.1.5/job/1')), 'Fetch text'],
    ['a search page', (() => type('Optional: job detail URL (public pages can be fetched)', 'https://jobs.example.com/search?keyword=data')), 'Fetch text'],
    ['a paste that is no posting', (() => type('Paste the full job posting, including responsibilities and requirements.', notAPosting)), 'Add to library'],
  ])('words the refusal of %s in English', async (_name, fill, button) => {
    await i18next.changeLanguage('en');
    try {
      renderTab({});
      fill();
      fireEvent.click(screen.getByRole('button', { name: button }));
      const alert = await screen.findByRole('alert');
      expect(alert.textContent).not.toBe('');
      expect(alert.textContent).not.toMatch(/\p{Script=Han}/u);
    } finally {
      await i18next.changeLanguage('zh');
    }
  });
});

import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ConfirmProvider } from '../../components/confirm/ConfirmProvider';
import { AI_STREAM_EVENT } from '../../desktop/aiStream';
import { initInterfaceTexts } from '../../i18n/texts';
import { aiStreamEvent } from '../../testing/aiStreamEvents';
import { installFakeBridge, type CommandHandler, type FakeBridge } from '../../testing/fakeBridge';
import { analystResume, storedJob } from '../testFixtures';
import { JobDetailView } from './JobDetailView';

vi.mock('@tanstack/react-router', async (original) => ({ ...(await original<object>()), useNavigate: () => vi.fn() }));

let bridge: FakeBridge;
beforeAll(() => {
  initInterfaceTexts();
});
afterEach(() => {
  cleanup();
  bridge.remove();
  vi.restoreAllMocks();
});

const duties = '岗位职责：负责搭建业务数据报表，跟进核心指标。任职要求：熟练使用 SQL 与 Excel，有数据分析经历。';
const parsed = { title: '数据分析师', company: '丙公司', city: '杭州', responsibilities: ['搭建业务数据报表'], mustHave: ['熟练使用 SQL'], niceToHave: [], keywords: ['SQL'], rawText: duties };

function documentRecord(id: string) {
  const resume = analystResume();
  return {
    id,
    title: `简历 ${id}`,
    template: 'classic',
    language: 'zh',
    themeJson: '{}',
    isDefault: false,
    targetJobTitle: null,
    targetCompany: null,
    origin: 'manual',
    createdAtEpochMs: 1,
    updatedAtEpochMs: 1,
    sections: resume.sections.map((section) => ({
      id: section.id,
      documentId: id,
      sectionType: section.type,
      title: section.title,
      sortOrder: section.sortOrder ?? 0,
      visible: true,
      contentJson: JSON.stringify(section.content),
      createdAtEpochMs: 1,
      updatedAtEpochMs: 1,
    })),
  };
}

const resumes = [
  { id: 'resume-1', title: '简历 resume-1' },
  { id: 'resume-2', title: '简历 resume-2' },
];

function renderView(handlers: Record<string, CommandHandler> = {}, props: { linkedResumeId?: string; posting?: ReturnType<typeof storedJob> } = {}) {
  bridge = installFakeBridge({
    get_document: (args) => documentRecord(args.documentId as string),
    jobs_find_match: () => null,
    jobs_run_json_stream: () => null,
    jobs_save_match: () => 'match-1',
    cancel_ai_stream: () => null,
    ...handlers,
  });
  const onLinkedResumeChange = vi.fn();
  const view = (linkedResumeId: string) => (
    <ConfirmProvider>
      <JobDetailView
        posting={props.posting ?? storedJob({ rawText: duties, parsed })}
        resumes={resumes}
        linkedResumeId={linkedResumeId}
        onLinkedResumeChange={onLinkedResumeChange}
        onBack={() => {}}
        onGenerate={() => {}}
      />
    </ConfirmProvider>
  );
  const rendered = render(view(props.linkedResumeId ?? 'resume-1'));
  return { ...rendered, onLinkedResumeChange, rerenderWith: (id: string) => rendered.rerender(view(id)) };
}

async function startMatch(): Promise<string> {
  await waitFor(() => expect(bridge.calls.some((call) => call.command === 'get_document')).toBe(true));
  await waitFor(() => expect(screen.queryByText('加载中...')).toBeNull());
  fireEvent.click(screen.getByRole('button', { name: '匹配分析' }));
  await waitFor(() => expect(bridge.calls.some((call) => call.command === 'jobs_run_json_stream')).toBe(true));
  const requestId = (bridge.calls.find((call) => call.command === 'jobs_run_json_stream')!.args.input as { requestId: string }).requestId;
  bridge.emit(AI_STREAM_EVENT, aiStreamEvent(requestId, 'started'));
  return requestId;
}

const cancelled = () => bridge.calls.filter((call) => call.command === 'cancel_ai_stream').map((call) => call.args.requestId);
const answer = JSON.stringify({ score: 87, verdict: '较匹配', covered: [], gaps: [], strategy: '' });

describe('JobDetailView running a match', () => {
  it('shows the score of a finished match', async () => {
    renderView();
    const requestId = await startMatch();
    expect(requestId.startsWith('job-task-')).toBe(true);
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent(requestId, 'completed', { accumulatedText: answer }));
    expect((await screen.findByTestId('job-match-score')).textContent).toBe('87');
    expect(cancelled()).toEqual([]);
  });

  it('stops its stream on the host when the view is left', async () => {
    const { unmount } = renderView();
    const requestId = await startMatch();
    unmount();
    expect(cancelled()).toEqual([requestId]);
  });

  it('drops the match and stops its stream when the resume changes', async () => {
    const { onLinkedResumeChange, rerenderWith } = renderView();
    const requestId = await startMatch();
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'resume-2' } });
    expect(onLinkedResumeChange).toHaveBeenCalledWith('resume-2');
    expect(cancelled()).toEqual([requestId]);
    expect(window.localStorage.getItem('vendrasi.jobs.lastResumeId')).toBe('resume-2');
    rerenderWith('resume-2');
    // The engine may still finish and store the answer; the view does not show it.
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent(requestId, 'completed', { accumulatedText: answer }));
    await waitFor(() => expect(bridge.calls.some((call) => call.command === 'jobs_save_match')).toBe(true));
    expect(screen.queryByTestId('job-match-score')).toBeNull();
  });
});

describe('JobDetailView text', () => {
  it('drops a late automatic fetch once the user saved a text by hand', async () => {
    let answerFetch!: (reply: unknown) => void;
    renderView(
      {
        jobs_fetch_page: () => new Promise((resolve) => (answerFetch = resolve)),
        jobs_save_raw_text: () => null,
      },
      { posting: storedJob({ url: 'https://careers.example.com/jobs/7', rawText: '' }), linkedResumeId: '' },
    );
    expect(await screen.findByText('正在抓取原文…')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '粘贴正文' }));
    fireEvent.change(screen.getByRole('textbox', { name: '粘贴正文' }), { target: { value: duties } });
    fireEvent.click(screen.getByRole('button', { name: '保存正文' }));
    expect(await screen.findByText('公告正文已保存。')).toBeTruthy();
    const page = `<html><body><main><h2>岗位职责</h2><p>负责自动抓取到的另一段正文内容，协助完成日常报表与数据核对。</p></main></body></html>`;
    answerFetch({ status: 200, contentType: 'text/html', body: page, finalUrl: 'https://careers.example.com/jobs/7' });
    await waitFor(() => expect(screen.queryByText('正在抓取原文…')).toBeNull());
    expect(screen.getByTestId('job-detail-text').textContent).toContain('负责搭建业务数据报表');
    expect(screen.getByTestId('job-detail-text').textContent).not.toContain('自动抓取到的另一段');
  });

  describe('marking the text the platform read', () => {
    const address = 'https://careers.example.com/jobs/7';
    const fetched = '岗位职责：负责门店销售数据的整理与分析，输出周报。任职要求：熟练使用 SQL。';
    const sitePage = { status: 200, contentType: 'text/html', body: `<html><body><main><p>${fetched}</p></main></body></html>`, finalUrl: address };
    const platform = {
      jobs_fetch_page: () => ({ status: 200, contentType: 'application/pdf', body: '', finalUrl: address }),
      jobs_web_fetch: () => ({ status: 200, body: JSON.stringify({ title: '数据分析师', content: fetched }) }),
    };
    const note = () => screen.queryByText(/由平台搜索服务代为读取/);

    it.each([
      ['the site', { jobs_fetch_page: () => sitePage }, false],
      ['the platform search service', platform, true],
    ])('shows the note only when %s supplied the text', async (_name, handlers, marked) => {
      renderView({ ...handlers, jobs_save_raw_text: () => null }, { posting: storedJob({ url: address, rawText: '' }), linkedResumeId: '' });
      await waitFor(() => expect(screen.getByTestId('job-detail-text').textContent).toContain('负责门店销售数据'));
      expect(note() !== null).toBe(marked);
    });

    it('drops the note once the user saves a text of their own', async () => {
      renderView({ ...platform, jobs_save_raw_text: () => null }, { posting: storedJob({ url: address, rawText: '' }), linkedResumeId: '' });
      expect(await screen.findByText(/由平台搜索服务代为读取/)).toBeTruthy();
      fireEvent.click(screen.getByRole('button', { name: '粘贴正文' }));
      fireEvent.change(screen.getByRole('textbox', { name: '粘贴正文' }), { target: { value: duties } });
      fireEvent.click(screen.getByRole('button', { name: '保存正文' }));
      fireEvent.click(await screen.findByRole('button', { name: '替换正文' }));
      expect(await screen.findByText('公告正文已保存。')).toBeTruthy();
      expect(note()).toBeNull();
    });
  });

  it('says the text was saved when the parse after it fails', async () => {
    renderView(
      {
        jobs_save_raw_text: () => null,
        jobs_get_job: () => storedJob({ rawText: duties }),
        jobs_run_json_stream: () => {
          throw '平台暂时不可用';
        },
      },
      { posting: storedJob({ rawText: '' }), linkedResumeId: '' },
    );
    fireEvent.click(screen.getByRole('button', { name: '粘贴正文' }));
    fireEvent.change(screen.getByRole('textbox', { name: '粘贴正文' }), { target: { value: duties } });
    fireEvent.click(screen.getByRole('button', { name: '保存并解析' }));
    expect((await screen.findByRole('alert')).textContent).toBe('正文已保存，可以重试解析。平台暂时不可用');
    expect(screen.getByTestId('job-detail-text').textContent).toContain('负责搭建业务数据报表');
  });

  it('asks before replacing another text, and saves against the text it shows', async () => {
    renderView({ jobs_save_raw_text: () => null }, { linkedResumeId: '' });
    const replacement = `${duties}\n加分项：有零售行业经验。`;
    fireEvent.click(screen.getByRole('button', { name: '粘贴正文' }));
    fireEvent.change(screen.getByRole('textbox', { name: '粘贴正文' }), { target: { value: replacement } });
    fireEvent.click(screen.getByRole('button', { name: '保存正文' }));
    fireEvent.click(await screen.findByRole('button', { name: '取消' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(bridge.calls.some((call) => call.command === 'jobs_save_raw_text')).toBe(false);

    fireEvent.click(screen.getByRole('button', { name: '保存正文' }));
    fireEvent.click(await screen.findByRole('button', { name: '替换正文' }));
    expect(await screen.findByText('公告正文已保存。')).toBeTruthy();
    const write = bridge.calls.find((call) => call.command === 'jobs_save_raw_text')!.args.input;
    expect(write).toEqual({ jobId: 'job-1', rawText: replacement, expectedRawText: duties });
  });
});

describe('JobDetailView in English', () => {
  // The engine words a parse the model got nothing from in Chinese; English must not show it so.
  it('words a failed parse in English, in the alert and in the progress', async () => {
    await i18next.changeLanguage('en');
    try {
      renderView({ jobs_get_job: () => storedJob({ rawText: duties }) }, { posting: storedJob({ rawText: duties }), linkedResumeId: '' });
      fireEvent.click(screen.getByRole('button', { name: 'Parse posting' }));
      await waitFor(() => expect(bridge.calls.some((call) => call.command === 'jobs_run_json_stream')).toBe(true));
      const requestId = (bridge.calls.find((call) => call.command === 'jobs_run_json_stream')!.args.input as { requestId: string }).requestId;
      bridge.emit(AI_STREAM_EVENT, aiStreamEvent(requestId, 'started'));
      bridge.emit(AI_STREAM_EVENT, aiStreamEvent(requestId, 'completed', { accumulatedText: JSON.stringify({ title: 'Data Analyst' }) }));
      const alert = await screen.findByRole('alert');
      expect(alert.textContent).toContain('The model read no duties or requirements');
      expect(document.body.textContent).not.toMatch(/模型没有/);
    } finally {
      await i18next.changeLanguage('zh');
    }
  });
});

import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { installFakeBridge } from '../testing/fakeBridge';
import { aiStreamEvent } from '../testing/aiStreamEvents';
import { splitCoverLetter } from './aiAnswers';
import {
  AI_STREAM_EVENT,
  createStreamState,
  reduceStreamEvent,
  runAiPromptStream,
  runDesktopStream,
  runJobsJsonStream,
} from './aiStream';
import { createGenerationTracker, failStep, skipStep, startStep } from './useGenerationSteps';

beforeAll(() => {
  initInterfaceTexts();
});

afterEach(() => {
  delete window.__QUORVANE__;
  vi.restoreAllMocks();
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('stream calls', () => {
  it('subscribe before invoking, keep only their own events and settle once', async () => {
    const bridge = installFakeBridge({ start_ai_prompt_stream: () => ({ requestId: 'mine' }) });
    const seen: string[] = [];
    const answer = runAiPromptStream({ requestId: 'mine', prompt: 'p' }, { onEvent: (event) => seen.push(event.kind) });
    await flush();
    expect(bridge.calls.map((call) => call.command)).toEqual(['start_ai_prompt_stream']);
    expect(bridge.calls[0].args).toEqual({ input: { requestId: 'mine', prompt: 'p' } });
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('other', 'completed', { accumulatedText: 'not mine' }));
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('mine', 'delta', { deltaText: 'Hel' }));
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('mine', 'delta', { deltaText: 'lo' }));
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('mine', 'completed'));
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('mine', 'error', { errorMessage: 'late' }));
    await expect(answer).resolves.toBe('Hello');
    expect(seen).toEqual(['delta', 'delta', 'completed']);
  });

  it('fail on an aborted signal without invoking, and on abort while running', async () => {
    const bridge = installFakeBridge({ start_ai_prompt_stream: () => ({}) });
    const aborted = new AbortController();
    aborted.abort();
    await expect(runAiPromptStream({ prompt: 'p' }, { signal: aborted.signal })).rejects.toThrow('AI stream listener was disposed.');
    expect(bridge.calls).toEqual([]);

    const later = new AbortController();
    const running = runAiPromptStream({ requestId: 'r', prompt: 'p' }, { signal: later.signal });
    await flush();
    later.abort();
    await expect(running).rejects.toThrow('AI stream listener was disposed.');
    expect(bridge.calls.map((call) => call.command)).toEqual(['start_ai_prompt_stream']);
  });

  it('fail with the event message, the default text, a refused start or outside the shell', async () => {
    const bridge = installFakeBridge({ jobs_run_json_stream: () => ({}) });
    const errored = runDesktopStream((id) => {
      bridge.emit(AI_STREAM_EVENT, aiStreamEvent(id, 'error', { errorMessage: '' }));
      return Promise.resolve({});
    });
    await expect(errored).rejects.toThrow('Desktop AI stream failed.');
    await expect(runDesktopStream(() => Promise.reject('host said no'))).rejects.toBe('host said no');
    const empty = runJobsJsonStream({ scope: 'jobs.parse' }, { requestIdPrefix: 'jobs' });
    await flush();
    const id = String((bridge.calls.at(-1)?.args.input as { requestId: string }).requestId);
    expect(id).toMatch(/^jobs-/);
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent(id, 'completed', { accumulatedText: '  ' }));
    await expect(empty).rejects.toThrow('模型未返回结构化正文，请重试或切换模型。');

    bridge.remove();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(runAiPromptStream({ prompt: 'p' })).rejects.toThrow('Unable to listen to desktop AI stream events.');
  });

  it('unlisten once settled', async () => {
    const bridge = installFakeBridge({ start_ai_prompt_stream: () => ({}) });
    const answer = runAiPromptStream({ requestId: 'r', prompt: 'p' });
    await flush();
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('r', 'completed', { accumulatedText: 'done' }));
    await answer;
    const onEvent = vi.fn();
    const second = runAiPromptStream({ requestId: 'r2', prompt: 'p' }, { onEvent });
    await flush();
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('r', 'delta', { deltaText: 'x' }));
    expect(onEvent).not.toHaveBeenCalled();
    bridge.emit(AI_STREAM_EVENT, aiStreamEvent('r2', 'completed', { accumulatedText: 'ok' }));
    await expect(second).resolves.toBe('ok');
  });
});

describe('stream state', () => {
  it('follows one request and ignores others and anything after its end', () => {
    const tool = { toolCallId: 't1', toolName: 'updateSection', state: 'input-streaming' as const, input: {}, output: null, errorText: null };
    let state = reduceStreamEvent(createStreamState(), aiStreamEvent('a', 'started'));
    state = reduceStreamEvent(state, aiStreamEvent('a', 'delta', { deltaText: 'x' }));
    state = reduceStreamEvent(state, aiStreamEvent('b', 'delta', { deltaText: 'ignored' }));
    state = reduceStreamEvent(state, aiStreamEvent('a', 'tool', { toolCall: tool }));
    state = reduceStreamEvent(state, aiStreamEvent('a', 'tool', { toolCall: { ...tool, state: 'output-available', output: { ok: 1 } } }));
    state = reduceStreamEvent(state, aiStreamEvent('a', 'completed', { accumulatedText: 'xy', emittedAtEpochMs: 5 }));
    state = reduceStreamEvent(state, aiStreamEvent('a', 'delta', { deltaText: 'late' }));
    expect(state).toMatchObject({ requestId: 'a', status: 'completed', text: 'xy', startedAt: 1000, finishedAt: 5 });
    expect(state.toolCalls).toEqual([{ ...tool, state: 'output-available', output: { ok: 1 } }]);

    const next = reduceStreamEvent(state, aiStreamEvent('c', 'started', { startedAtEpochMs: 7 }));
    expect(next).toMatchObject({ requestId: 'c', status: 'running', text: '', startedAt: 7, toolCalls: state.toolCalls });
    expect(reduceStreamEvent(next, aiStreamEvent('c', 'error'))).toMatchObject({ status: 'error', error: 'AI stream failed.', finishedAt: 2000 });
  });

  it('tracks one running step at a time', () => {
    let tracker = startStep(createGenerationTracker(), 'prepare', 'Prepare', 1);
    tracker = startStep(tracker, 'model', 'Model', 2);
    tracker = skipStep(tracker, 'fit', undefined, 3);
    tracker = failStep(tracker, 'model', 'broke', 4);
    expect(tracker.steps).toEqual([
      { id: 'prepare', label: 'Prepare', status: 'completed', startedAt: 1, finishedAt: 2 },
      { id: 'model', label: 'Model', status: 'failed', detail: 'broke', startedAt: 2, finishedAt: 4 },
      { id: 'fit', label: 'fit', status: 'skipped', detail: undefined, startedAt: 3, finishedAt: 3 },
    ]);
    expect(tracker.error).toBe('broke');
    expect(startStep(tracker, 'save', 'Save', 5).error).toBe('');
  });
});

describe('cover letter answers', () => {
  it.each([
    ['TITLE: Hello\n---CONTENT---\nDear team', { title: 'Hello', content: 'Dear team' }],
    ['---CONTENT---\nBody', { title: 'Cover Letter', content: 'Body' }],
    ['## Application for Engineer\n\nDear team,\nThanks', { title: 'Application for Engineer', content: 'Dear team,\nThanks' }],
    ['Only one line', { title: 'Only one line', content: 'Only one line' }],
  ])('splits the cover letter %j', (text, expected) => {
    expect(splitCoverLetter(text)).toEqual(expected);
  });
});

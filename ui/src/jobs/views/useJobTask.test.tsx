import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { initInterfaceTexts } from '../../i18n/texts';
import { aiStreamEvent } from '../../testing/aiStreamEvents';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { useJobTask } from './useJobTask';

let bridge: FakeBridge;
beforeAll(() => {
  initInterfaceTexts();
});
beforeEach(() => {
  bridge = installFakeBridge({ cancel_ai_stream: () => null });
});
afterEach(() => bridge.remove());

const cancelled = () => bridge.calls.filter((call) => call.command === 'cancel_ai_stream').map((call) => call.args.requestId);

describe('useJobTask', () => {
  it('labels steps and shows only its own run’s stream', () => {
    const { result } = renderHook(() => useJobTask());
    let callbacks = result.current.reset();
    const id = `${callbacks.requestIdPrefix}-1`;
    act(() => {
      callbacks.onStep('generating');
      callbacks.onEvent(aiStreamEvent('job-task-other-1', 'delta', { accumulatedText: '别人的' }));
      callbacks.onEvent(aiStreamEvent(id, 'delta', { accumulatedText: '{"score"' }));
    });
    expect(result.current.steps.map((step) => [step.label, step.status])).toEqual([['等待模型生成分析', 'running']]);
    expect(result.current.stream.text).toBe('{"score"');

    // A new run ignores whatever the previous one still sends.
    act(() => {
      const old = callbacks;
      callbacks = result.current.reset();
      old.onStep('validating');
      old.onEvent(aiStreamEvent(id, 'delta', { accumulatedText: '{"score": 1' }));
    });
    expect(result.current.steps).toEqual([]);
    expect(result.current.stream.text).toBe('');
    expect(cancelled()).toEqual([]);
  });

  it('cancel stops the live stream on the host, and one that only starts afterwards', () => {
    const { result } = renderHook(() => useJobTask());
    const callbacks = result.current.reset();
    const live = `${callbacks.requestIdPrefix}-a`;
    const finished = `${callbacks.requestIdPrefix}-b`;
    act(() => {
      callbacks.onEvent(aiStreamEvent(finished, 'started'));
      callbacks.onEvent(aiStreamEvent(finished, 'completed', { accumulatedText: '{}' }));
      callbacks.onEvent(aiStreamEvent(live, 'started'));
      result.current.cancel();
    });
    expect(cancelled()).toEqual([live]);

    const late = `${callbacks.requestIdPrefix}-c`;
    act(() => {
      callbacks.onEvent(aiStreamEvent(late, 'started'));
      callbacks.onEvent(aiStreamEvent(late, 'delta', { deltaText: 'x' }));
    });
    expect(cancelled()).toEqual([live, late]);
    expect(result.current.stream.text).toBe('');
  });
});

import { cleanup, render, screen, within } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { createStreamState } from '../../desktop/aiStream';
import { initInterfaceTexts } from '../../i18n/texts';
import { AiTaskProgress, type AiTaskProgressProps } from './AiTaskProgress';

beforeAll(() => {
  initInterfaceTexts();
});

afterEach(cleanup);

const idleStream: AiTaskProgressProps['stream'] = createStreamState();

describe('AiTaskProgress', () => {
  it('shows nothing before a run', () => {
    const { container } = render(<AiTaskProgress steps={[]} stream={idleStream} error="" />);
    expect(container.innerHTML).toBe('');
  });

  it('labels tool calls by their words and shows a result only once the call has finished', () => {
    const stream: AiTaskProgressProps['stream'] = {
      ...idleStream,
      status: 'running',
      startedAt: Date.now(),
      text: 'partial answer',
      thinking: 'plan the edit',
      toolCalls: [
        { toolCallId: 't1', toolName: 'replaceResumeText', state: 'input-streaming', input: null, output: { ignored: true }, errorText: null },
        { toolCallId: 't2', toolName: 'merge_section', state: 'output-available', input: { sectionId: 's1' }, output: { ok: true }, errorText: null },
        { toolCallId: 't3', toolName: 'update-metadata', state: 'output-error', input: {}, output: null, errorText: 'no such section' },
      ],
    };
    render(<AiTaskProgress steps={[{ id: 'model', label: 'Generating', status: 'running', startedAt: Date.now() }]} stream={stream} />);
    expect(screen.getByTestId('ai-task-progress').dataset.status).toBe('running');
    expect(screen.getByTestId('ai-task-progress-step').textContent).toBe('Generating');
    const calls = screen.getAllByTestId('ai-task-tool-call');
    expect(calls.map((call) => call.firstElementChild?.textContent)).toEqual(['调用 replace Resume Text', '调用 merge section', '调用 update metadata']);
    expect(within(calls[0]).getByText('{}')).toBeTruthy();
    expect(within(calls[0]).queryByTestId('ai-task-tool-result')).toBeNull();
    expect(within(calls[1]).getByTestId('ai-task-tool-result').textContent).toBe('{\n  "ok": true\n}');
    expect(within(calls[2]).getByTestId('ai-task-tool-error').textContent).toBe('no such section');
    expect(screen.getByTestId('ai-task-thinking').textContent).toContain('plan the edit');
  });

  it('states the error once: under the failed step, or on its own when no step shows it', () => {
    const failed = [{ id: 'model', label: 'Generating', status: 'failed' as const, detail: 'quota exhausted', startedAt: 1, finishedAt: 2 }];
    const { rerender } = render(<AiTaskProgress steps={failed} stream={idleStream} error="quota exhausted" />);
    expect(screen.getByTestId('ai-task-progress').dataset.status).toBe('failed');
    expect(screen.getAllByText('quota exhausted')).toHaveLength(1);
    expect(screen.queryByTestId('ai-task-progress-error')).toBeNull();

    rerender(<AiTaskProgress steps={[]} stream={{ ...idleStream, status: 'error' }} error="stream broke" />);
    expect(screen.getByTestId('ai-task-progress-error').textContent).toBe('stream broke');
  });

  it("words the host's failures in the interface's language", async () => {
    await i18next.changeLanguage('en');
    try {
      const message = '模型服务暂时不可用（请求编号：r-3）';
      const shown = 'The model service is unavailable for now (request ID: r-3)';
      const failed = [{ id: 'model', label: 'Generating', status: 'failed' as const, detail: message, startedAt: 1, finishedAt: 2 }];
      const { rerender } = render(<AiTaskProgress steps={failed} stream={idleStream} error={message} />);
      expect(screen.getAllByText(shown)).toHaveLength(1);
      rerender(<AiTaskProgress steps={[]} stream={{ ...idleStream, status: 'error' }} error={message} />);
      expect(screen.getByTestId('ai-task-progress-error').textContent).toBe(shown);
    } finally {
      await i18next.changeLanguage('zh');
    }
  });
});

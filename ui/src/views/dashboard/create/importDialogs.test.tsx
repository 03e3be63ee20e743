import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ConfirmProvider } from '../../../components/confirm/ConfirmProvider';
import { initInterfaceTexts } from '../../../i18n/texts';
import { aiStreamEvent } from '../../../testing/aiStreamEvents';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { CreateResumeDialog } from './CreateResumeDialog';
import { ImportResumeDialog } from './ImportResumeDialog';

let bridge: FakeBridge;
beforeAll(() => {
  initInterfaceTexts();
});
afterEach(() => {
  cleanup();
  bridge.remove();
});

// Each kind of file the model reads, with the stream command its import starts.
const files = [
  { kind: 'Markdown', file: new File(['# 王芳\n\n## 工作经历\n某科技公司 产品经理，负责增长与数据分析。'], 'cv.md', { type: 'text/markdown' }), command: 'parse_markdown_resume_stream' },
  { kind: 'picture', file: new File(['png'], 'photo.png', { type: 'image/png' }), command: 'start_ai_prompt_stream' },
];

// Each dialog with a file chosen and its import started; the host's stream runs until the test
// ends it.
const dialogs = [
  {
    name: 'the import dialog',
    open(onClose: () => void) {
      render(<ConfirmProvider><ImportResumeDialog open onClose={onClose} onImport={async () => undefined} /></ConfirmProvider>);
      return { submit: 'import-resume-submit', cancel: 'import-resume-cancel' };
    },
  },
  {
    name: 'the create dialog',
    open(onClose: () => void) {
      render(<ConfirmProvider><CreateResumeDialog open onClose={onClose} onCreate={async () => null} onCreated={() => undefined} /></ConfirmProvider>);
      fireEvent.click(screen.getByRole('tab', { name: '从文件导入' }));
      return { submit: 'create-resume-import', cancel: 'create-resume-cancel' };
    },
  },
];

describe('cancelling a running import', () => {
  // The model runs (and costs) until the host is told; the dialog stays until the stream ended.
  const cases = dialogs.flatMap((dialog) => files.map((chosen) => ({ ...dialog, ...chosen })));
  it.each(cases)('of a $kind file in $name stops the stream on the host and closes once the stream has ended', async (run) => {
    bridge = installFakeBridge({
      get_workspace_settings_snapshot: () => ({ privacy: { maskEnabled: false } }),
      [run.command]: (args) => ({ requestId: (args.input as { requestId: string }).requestId }),
      cancel_ai_stream: () => null,
      list_skills: () => [],
      jobs_list_library: () => ({ items: [], total: 0 }),
    });
    const onClose = vi.fn();
    const ids = run.open(onClose);
    fireEvent.change(screen.getByTestId('resume-file-input'), { target: { files: [run.file] } });
    await waitFor(() => expect((screen.getByTestId(ids.submit) as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(screen.getByTestId(ids.submit));
    await waitFor(() => expect(bridge.calls.some((call) => call.command === run.command)).toBe(true));
    const { requestId } = bridge.calls.find((call) => call.command === run.command)!.args.input as { requestId: string };

    fireEvent.click(screen.getByTestId(ids.cancel));
    await waitFor(() => expect(bridge.calls.filter((call) => call.command === 'cancel_ai_stream').map((call) => call.args)).toEqual([{ requestId }]));
    expect(onClose).not.toHaveBeenCalled();

    bridge.emit('desktop://ai-stream', aiStreamEvent(requestId, 'error', { errorMessage: 'Request cancelled by user.' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(bridge.calls.some((call) => call.command === 'import_document')).toBe(false);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

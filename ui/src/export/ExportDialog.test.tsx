import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCurrentResumeStore } from '../editor/currentResumeStore';
import { clearPreviewPdfCache } from '../editor/preview/previewPdfCache';
import { initInterfaceTexts } from '../i18n/texts';
import type { Resume } from '../records/document';
import { ExportDialog } from './ExportDialog';
import { sampleResume } from './fixtures/sampleResume';

// The print stands in with the printed resume's JSON as its "PDF", so what the PDF would show
// is checked like the other formats.
vi.mock('../print/fitting/fitResumeToOnePage', () => ({
  printResumeOnOnePage: vi.fn(async (resume: Resume) => ({
    resume,
    document: { close: () => undefined },
    receipt: { bytes: Array.from(new TextEncoder().encode(JSON.stringify(resume))), bytesWritten: 1 },
  })),
}));

interface Call {
  command: string;
  args: Record<string, unknown>;
}
let calls: Call[] = [];
let savePath: string | null = '/exports/chosen';
let failing: 'dialog' | 'write' | null = null;
let saveDialog: Promise<void> = Promise.resolve();
let hostListeners: Record<string, () => void> = {};

beforeAll(() => {
  initInterfaceTexts();
});

beforeEach(() => {
  calls = [];
  savePath = '/exports/chosen';
  failing = null;
  saveDialog = Promise.resolve();
  hostListeners = {};
  clearPreviewPdfCache();
  window.__QUORVANE__ = {
    invoke: async (command, args = {}) => {
      calls.push({ command, args });
      if (command === 'hold_window_close' || command === 'release_window_close') return null;
      if (command === 'plugin:dialog|save') {
        await saveDialog;
        if (failing === 'dialog') throw 'no file chooser';
        return savePath;
      }
      if (command === 'write_export_file') {
        if (failing === 'write') throw 'disk full';
        return { outputPath: `${args.outputPath}.${args.expectedExtension}` };
      }
      throw new Error(`unexpected ${command}`);
    },
    listen: (event, callback) => {
      hostListeners[event] = () => callback({ event, payload: {} });
      return () => delete hostListeners[event];
    },
  };
});

afterEach(() => {
  cleanup();
  delete window.__QUORVANE__;
});

function openDialog(resume: Resume) {
  useCurrentResumeStore.getState().setResume(resume);
  render(<ExportDialog open onClose={() => undefined} resumeId={resume.id} />);
}

async function exportAs(format: string, anonymize: boolean) {
  fireEvent.click(document.querySelector(`[data-format="${format}"]`)!);
  if (anonymize) fireEvent.click(screen.getByRole('switch'));
  await act(async () => fireEvent.click(screen.getByRole('button', { name: '导出' })));
  // Building the file can take seconds on a loaded machine; the status is what is checked.
  await waitFor(() => expect(screen.getByTestId('export-status').dataset.status).not.toBe('exporting'), { timeout: 15_000 });
}

function writtenText(): string {
  const write = calls.find((call) => call.command === 'write_export_file');
  return new TextDecoder().decode(new Uint8Array(write!.args.bytes as number[]));
}

function withNameInSectionTitle(): Resume {
  const resume = sampleResume();
  const talks = { ...resume.sections[10], id: 's13', title: 'Talks by Li Wei (li.wei@example.com)' };
  return { ...resume, sections: [...resume.sections, talks] };
}

// Everything the dialog promises to mask: sensitive personal fields, e-mail addresses, phone
// numbers, private links, the person's name, employers and schools.
const personalTexts = [
  'li wei',
  'li.wei@example.com',
  '138 0013 8000',
  '6234 5678',
  'liwei_dev',
  'liwei.dev',
  'linkedin.com/in/liwei',
  'acme pay',
  'zeta labs',
  'zhejiang university',
  'northwind',
  'suzhou',
  'shaoxing',
  'data:image/png;base64',
];

describe('export dialog', () => {
  it.each(['pdf', 'html', 'markdown', 'txt', 'json'])('an anonymised %s export shows none of the masked personal data', async (format) => {
    openDialog(withNameInSectionTitle());
    await exportAs(format, true);
    expect(screen.getByTestId('export-status').dataset.status).toBe('success');
    const written = writtenText().toLowerCase();
    expect(personalTexts.filter((text) => written.includes(text))).toEqual([]);
    if (format !== 'json' && format !== 'pdf') expect(written).toContain('https://github.com/acme/ledger');
  });

  it.each([
    ['anonymised, under the anonymous name', 'Li Wei', true, /^匿名简历-\d{8}-\d{6}\.md$/],
    ['a title of forbidden characters as hyphens', '///', false, /^----\d{8}-\d{6}\.md$/],
    ['an empty title as "resume"', '  ', false, /^resume-\d{8}-\d{6}\.md$/],
  ])('suggests the file name %s', async (_name, title, anonymize, pattern) => {
    openDialog({ ...sampleResume(), title });
    await exportAs('markdown', anonymize);
    const save = calls.find((call) => call.command === 'plugin:dialog|save');
    const options = save!.args.options as { defaultPath: string; filters: unknown };
    expect(options.defaultPath).toMatch(pattern);
    expect(options.filters).toEqual([{ name: 'Markdown', extensions: ['md'] }]);
  });

  it('writes nothing when the save dialog is closed', async () => {
    savePath = null;
    openDialog(sampleResume());
    await exportAs('txt', false);
    expect(screen.getByTestId('export-status').textContent).toContain('保存对话框已关闭，没有写入任何文件。');
    expect(calls.map((call) => call.command)).toEqual(['hold_window_close', 'plugin:dialog|save', 'release_window_close']);
  });

  // A close of the window waits from before the save dialog until the file is written or the
  // export has failed, and is let go once whatever the outcome.
  it.each([
    ['written', 'pdf', null, null, 'success'],
    ['cancelled in the save dialog', 'txt', null, null, 'cancelled'],
    ['failed in the write', 'markdown', '/exports/chosen', 'write', 'error'],
    ['failed in the save dialog', 'json', '/exports/chosen', 'dialog', 'error'],
  ] as const)('holds the close from before the save dialog until the export is %s', async (_name, format, path, fails, status) => {
    savePath = format === 'pdf' ? '/exports/chosen' : path;
    failing = fails;
    openDialog(sampleResume());
    await exportAs(format, false);
    expect(screen.getByTestId('export-status').dataset.status).toBe(status);
    const commands = calls.map((call) => call.command).filter((command) => command !== 'generate_pdf_preview');
    expect(commands[0]).toBe('hold_window_close');
    expect(commands.at(-1)).toBe('release_window_close');
    expect(commands.filter((command) => command.endsWith('_window_close'))).toEqual(['hold_window_close', 'release_window_close']);
    expect(hostListeners).toEqual({});
  });

  it('says the window will close once the file is written when a close waits', async () => {
    let openSaveDialog = () => undefined as void;
    saveDialog = new Promise((resolve) => (openSaveDialog = resolve));
    openDialog(sampleResume());
    fireEvent.click(document.querySelector('[data-format="txt"]')!);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '导出' })));
    await waitFor(() => expect(calls.map((call) => call.command)).toContain('plugin:dialog|save'));
    expect(screen.queryByTestId('export-close-waiting')).toBeNull();
    act(() => hostListeners['desktop://window-close-held']());
    expect(screen.getByTestId('export-close-waiting').textContent).toBe('文件写入后窗口将关闭。');
    await act(async () => openSaveDialog());
    await waitFor(() => expect(screen.getByTestId('export-status').dataset.status).toBe('success'));
    expect(calls.at(-1)?.command).toBe('release_window_close');
  });
});

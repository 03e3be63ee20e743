import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { blankResume } from './loadResume';
import { EditorPage } from './EditorPage';

// The page's frame alone: the panels and dialogs stand in, and the export dialog shows which
// resume id it was handed.
vi.mock('../export/ExportDialog', () => ({
  ExportDialog: ({ resumeId }: { resumeId: string }) => <div data-testid="export-dialog" data-resume-id={resumeId} />,
}));
vi.mock('./chat/AiChatAssistant', () => ({ AiChatAssistant: () => null }));
vi.mock('./ai/EditorAiDialogs', () => ({ EditorAiDialogs: () => null }));
vi.mock('../views/settings/SettingsDialog', () => ({ SettingsDialog: () => null }));
vi.mock('./preview/PreviewPanel', () => ({ PreviewPanel: () => null }));
vi.mock('./EditorToolbar', () => ({ EditorToolbar: () => null }));
vi.mock('./SectionSidebar', () => ({ SectionSidebar: () => null }));
vi.mock('./SectionList', () => ({ SectionList: () => null }));
vi.mock('./SplitPane', () => ({ SplitPane: () => null }));
vi.mock('../print/pageReading/loadPdfPages', () => ({ loadPdfPages: vi.fn(), renderPdfPage: vi.fn() }));
vi.mock('../print/fitting/previewFitting', () => ({ fitToOnePage: vi.fn(), renderPrintPdf: vi.fn() }));
const fallback = blankResume(new Date('2026-03-01T08:00:00Z'));
vi.mock('./loadResume', async (original) => ({
  ...(await original<object>()),
  loadEditorResume: vi.fn(async () => ({ kind: 'fallback', resume: fallback, problem: { kind: 'missing' } })),
}));

beforeAll(() => {
  initInterfaceTexts();
});
afterEach(cleanup);

describe('the editor page', () => {
  it('hands the export dialog the id of the resume it shows, not the id of the route', async () => {
    render(<EditorPage id="no-such-document" />);
    const dialog = await screen.findByTestId('export-dialog');
    expect(fallback.id).not.toBe('no-such-document');
    expect(dialog.dataset.resumeId).toBe(fallback.id);
  });
});

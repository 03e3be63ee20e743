// The resume editor page: loads the document of the route into the stores, shows the frame,
// and sends a change still waiting for its timer when the page is left.
import { Eye } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { ExportDialog } from '../export/ExportDialog';
import { AiChatAssistant } from './chat/AiChatAssistant';
import { loadPdfPages, renderPdfPage } from '../print/pageReading/loadPdfPages';
import { fitToOnePage, renderPrintPdf } from '../print/fitting/previewFitting';
import { SettingsDialog } from '../views/settings/SettingsDialog';
import { saveBeforeLeaving, useCurrentResumeStore } from './currentResumeStore';
import { useEditorModalStore } from './editorModalStore';
import { useEditorUiStore } from './editorUiStore';
import { EditorAiDialogs } from './ai/EditorAiDialogs';
import { EditorToolbar } from './EditorToolbar';
import { loadEditorResume } from './loadResume';
import { PreviewPanel, type PreviewPanelServices } from './preview/PreviewPanel';
import { SectionList } from './SectionList';
import { SectionSidebar } from './SectionSidebar';
import { SplitPane } from './SplitPane';
import { ThemeEditorPanel } from './ThemeEditorPanel';

function Placeholders() {
  return (
    <div className="flex flex-col gap-3 p-6" data-testid="editor-loading">
      {[0, 1, 2].map((index) => (
        <div key={index} className="h-24 animate-pulse rounded-xl bg-zinc-100 dark:bg-zinc-800" />
      ))}
    </div>
  );
}

// One set for the page's lifetime: the print preview keeps its state per set.
const previewServices: PreviewPanelServices = { fitToOnePage, renderPrintPdf, loadPdfPages, renderPdfPage };

export function EditorPage({ id, tailorJobId }: { id: string; tailorJobId?: string }) {
  const { t } = useTranslation();
  const resume = useCurrentResumeStore((state) => state.currentResume);
  const saveError = useCurrentResumeStore((state) => state.saveError);
  const unsavableReason = useCurrentResumeStore((state) => state.unsavableReason);
  const showPreview = useEditorUiStore((state) => state.showPreview);
  const showThemeEditor = useEditorUiStore((state) => state.showThemeEditor);
  const sections = useCurrentResumeStore((state) => state.sections);
  const activeModal = useEditorModalStore((state) => state.activeModal);
  const texts = useRef(t);
  texts.current = t;

  useEffect(() => {
    let live = true;
    loadEditorResume(id).then((load) => {
      if (!live) return;
      const store = useCurrentResumeStore.getState();
      const reason =
        load.kind === 'stored'
          ? null
          : load.problem.kind === 'missing'
            ? texts.current('editor.load.missing', { id })
            : texts.current('editor.load.failed', { error: load.problem.message });
      store.setResume(load.resume, { unsavableReason: reason });
      const ui = useEditorUiStore.getState();
      ui.clearHistory();
      if (load.kind === 'stored') ui.setCollapsedSections(load.resume.sections.map((section) => section.id));
    });
    return () => {
      live = false;
      saveBeforeLeaving((message) => window.alert(texts.current('editor.leaveSaveFailed', { error: message })));
    };
  }, [id]);

  useEffect(() => {
    if (tailorJobId !== undefined) useEditorModalStore.getState().openModal('tailor');
  }, [tailorJobId]);

  const editorColumn = (
    <div className="mx-auto max-w-3xl p-4">
      {unsavableReason !== null && (
        <p role="alert" className="mb-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700" data-testid="editor-unsavable">
          {unsavableReason}
        </p>
      )}
      {saveError !== null && (
        <div role="alert" className="mb-3 flex items-center gap-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700" data-testid="editor-save-failed">
          <span className="flex-1">{t('editor.saveFailedNotice', { error: saveError })}</span>
          <button type="button" className="rounded-md border border-red-300 px-2 py-0.5" onClick={() => void useCurrentResumeStore.getState().forceSave().catch(() => undefined)}>
            {t('editor.retrySave')}
          </button>
        </div>
      )}
      <SectionList />
      {showThemeEditor && <ThemeEditorPanel />}
    </div>
  );

  if (!resume) return <Placeholders />;
  return (
    <div className="flex h-full flex-col" data-testid="editor-page">
      <EditorToolbar />
      <div className="flex min-h-0 flex-1">
        <SectionSidebar />
        <div className="relative min-w-0 flex-1">
          {showPreview ? (
            <SplitPane
              left={editorColumn}
              right={<PreviewPanel resume={resume} sections={sections} services={previewServices} onHide={() => useEditorUiStore.getState().togglePreview()} />}
            />
          ) : (
            <div className="h-full overflow-y-auto">
              {editorColumn}
              <button
                type="button"
                title={t('editor.layout.showPreview')}
                className="absolute bottom-4 right-4 inline-flex items-center gap-1 rounded-full bg-vq-primary px-3 py-2 text-sm text-white shadow-lg"
                onClick={() => useEditorUiStore.getState().togglePreview()}
              >
                <Eye className="size-4" />
                {t('editor.toolbar.preview')}
              </button>
            </div>
          )}
        </div>
        <AiChatAssistant key={id} resumeId={id} />
      </div>
      <EditorAiDialogs resumeId={id} tailorJobId={tailorJobId} />
      <ExportDialog open={activeModal === 'export'} onClose={() => useEditorModalStore.getState().closeModal()} resumeId={resume.id} />
      <SettingsDialog open={activeModal === 'settings'} onClose={() => useEditorModalStore.getState().closeModal()} />
    </div>
  );
}

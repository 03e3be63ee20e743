// The editor's AI dialogs, one at a time as the modal store says.
import { useEditorModalStore } from '../editorModalStore';
import { CoverLetterDialog } from './CoverLetterDialog';
import { GrammarCheckDialog } from './GrammarCheckDialog';
import { JdAnalysisDialog } from './JdAnalysisDialog';
import { TailorDialog } from './TailorDialog';
import { TranslateDialog } from './TranslateDialog';

export function EditorAiDialogs({ resumeId, tailorJobId }: { resumeId: string; tailorJobId?: string }) {
  const modal = useEditorModalStore((state) => state.activeModal);
  const close = useEditorModalStore((state) => state.closeModal);
  switch (modal) {
    case 'jd-analysis':
      return <JdAnalysisDialog resumeId={resumeId} onClose={close} />;
    case 'grammar-check':
      return <GrammarCheckDialog resumeId={resumeId} onClose={close} />;
    case 'translate':
      return <TranslateDialog resumeId={resumeId} onClose={close} />;
    case 'cover-letter':
      return <CoverLetterDialog onClose={close} />;
    case 'tailor':
      return <TailorDialog jobId={tailorJobId} onClose={close} />;
    default:
      return null;
  }
}

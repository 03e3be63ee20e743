// The dashboard's import dialog: a resume from a file, with the steps of the work shown as they
// go. A JSON file this program exported is read here; other kinds go through the import
// pipeline. The backdrop closes the dialog even while an import runs (the import goes on and
// still opens the new resume); Cancel stops it.
import { Loader2, Upload } from 'lucide-react';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../../ai/tasks/AiTaskProgress';
import { useGenerationSteps } from '../../../desktop/useGenerationSteps';
import { ImportCancelledError, ImportFileRejectedError, ResumeImportError } from '../../../import/importErrors';
import { detectResumeFileKind, importExportedResumeJson } from '../../../import/importExportedResumeJson';
import type { ImportProgress, ImportStage } from '../../../import/importProgress';
import { importResumeFile, resumeImportLanguage } from '../../../import/importResumeFile';
import { errorText } from '../../../lib/errorText';
import type { DocumentRecord } from '../../../records/document';
import { DialogFrame } from './DialogFrame';
import { canImportFile, useImportVisionModel, useCutOffAnswerConsent, useUnmaskedPictureConsent } from './fileImport';
import { ImportProgressPanel } from './ImportProgressView';
import { FileChoice, useResumeFile } from './ResumeFileDropZone';

export interface ImportResumeDialogProps {
  open: boolean;
  onClose(): void;
  onImport(record: DocumentRecord): Promise<void>;
}

export function ImportResumeDialog({ open, onClose, onImport }: ImportResumeDialogProps) {
  const { t, i18n } = useTranslation();
  const chosenFile = useResumeFile();
  const [importing, setImporting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [errorDetails, setErrorDetails] = useState<string | null>(null);
  const [progress, setProgress] = useState<ImportProgress | null>(null);
  const tracker = useGenerationSteps();
  const currentStep = useRef<string>('validating');
  const running = useRef<AbortController | null>(null);
  const { visionModel, loading: settingsLoading } = useImportVisionModel(open);
  const confirmUnmaskedPictures = useUnmaskedPictureConsent();
  const confirmCutOffAnswer = useCutOffAnswerConsent();

  if (!open) return null;

  const stageLabel = (stage: string) => t(`dashboard.upload.progress.${stage}`);

  const close = () => {
    chosenFile.clear();
    setError(null);
    setErrorDetails(null);
    setProgress(null);
    tracker.reset();
    onClose();
  };

  const moveTo = (stage: ImportStage) => {
    if (currentStep.current === stage) return;
    tracker.completeStep(currentStep.current);
    tracker.startStep(stage, stageLabel(stage));
    currentStep.current = stage;
  };

  const onProgress = (report: ImportProgress) => {
    setProgress(report);
    if (report.event) tracker.handleStreamEvent(report.event);
    moveTo(report.stage);
    tracker.setProgress(report.completed, report.total);
  };

  const run = async () => {
    const file = chosenFile.file;
    if (!file) return;
    const controller = new AbortController();
    running.current = controller;
    setImporting(true);
    setError(null);
    setErrorDetails(null);
    setProgress(null);
    tracker.reset();
    tracker.startStep('validating', stageLabel('validating'));
    currentStep.current = 'validating';
    try {
      let record: DocumentRecord;
      if (detectResumeFileKind(file.name) === 'json') {
        tracker.completeStep('validating');
        tracker.skipStep('model', t('import.jsonNoAi'));
        tracker.startStep('parsing', stageLabel('parsing'));
        currentStep.current = 'parsing';
        record = await importExportedResumeJson(file, t('import.invalidFormat'));
      } else {
        record = await importResumeFile(file, { language: resumeImportLanguage(i18n.language), onProgress, signal: controller.signal, confirmUnmaskedPictures, confirmCutOffAnswer });
      }
      moveTo('saving');
      await onImport(record);
      tracker.completeStep('saving');
      close();
    } catch (failure) {
      if (controller.signal.aborted) return close();
      if (failure instanceof ImportCancelledError) return;
      let message: string;
      if (failure instanceof ImportFileRejectedError) {
        message = t(`import.rejected.${failure.reason}`, { field: failure.field });
        setErrorDetails(t('import.rejected.details', { details: failure.hostText }));
      } else if (failure instanceof ResumeImportError) message = t(failure.code === 'vision_model_required_for_image' ? 'dashboard.upload.imageNeedsVisionModel' : 'dashboard.upload.scannedPdfNeedsVisionModel');
      else if (failure instanceof Error || typeof failure === 'string') message = errorText(failure) || t('import.error');
      else message = t('import.error');
      console.error('[import-json-dialog] Import failed:', message);
      tracker.failStep(currentStep.current, message);
      setError(message);
    } finally {
      running.current = null;
      setImporting(false);
      setProgress(null);
    }
  };

  // Cancel stops an import that is under way (nothing is stored); the dialog closes once the
  // import has given up, after the host's stream has ended.
  const cancel = () => {
    if (running.current) running.current.abort();
    else close();
  };

  const showSteps = (importing || error !== null) && tracker.steps.length > 0;
  const footer = (
    <>
      <button type="button" onClick={cancel} className="rounded-md border border-vq-line px-3 py-1.5 text-sm" data-testid="import-resume-cancel">
        {t('commonCancel')}
      </button>
      <button type="button" onClick={() => void run()} disabled={importing || !canImportFile(chosenFile.file, visionModel, settingsLoading)} className="inline-flex items-center gap-1.5 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-60" data-testid="import-resume-submit">
        {importing && <Loader2 className="size-4 animate-spin" />}
        {importing ? t('import.importing') : t('import.importBtn')}
      </button>
    </>
  );

  return (
    <DialogFrame title={t('import.title')} busy={importing} backdropClosesWhileBusy onClose={close} footer={footer}>
      <p className="mb-4 flex items-start gap-2 text-sm text-zinc-600 dark:text-zinc-300">
        <Upload className="mt-0.5 size-4 shrink-0" />
        {t('import.description')}
      </p>
      {showSteps && <AiTaskProgress steps={tracker.steps} stream={tracker.stream} progress={tracker.progress} error={tracker.error} className="mb-4" />}
      {importing && progress ? (
        <ImportProgressPanel progress={progress} />
      ) : (
        <FileChoice chosen={chosenFile} busy={importing} error={error} onChange={() => { setError(null); setErrorDetails(null); }} visionModel={visionModel} settingsLoading={settingsLoading} pdfHint={false} />
      )}
      {errorDetails && !importing && (
        <p className="mt-1 break-words text-xs text-zinc-500" data-testid="import-error-details">
          {errorDetails}
        </p>
      )}
    </DialogFrame>
  );
}

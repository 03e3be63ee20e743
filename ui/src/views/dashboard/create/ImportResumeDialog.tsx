// The dashboard's import dialog: a JSON file this program exported becomes a new resume.
import { Loader2, Upload } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentRecord } from '../../../records/document';
import { DialogFrame } from './DialogFrame';
import { canImportHere, describeImportError, importChosenFile } from './fileImport';
import { FileChoice, useResumeFile } from './ResumeFileDropZone';

export interface ImportResumeDialogProps {
  open: boolean;
  onClose(): void;
  onImport(record: DocumentRecord): Promise<void>;
}

export function ImportResumeDialog({ open, onClose, onImport }: ImportResumeDialogProps) {
  const { t } = useTranslation();
  const chosenFile = useResumeFile();
  const [importing, setImporting] = useState(false);
  const [error, setError] = useState<string | null>(null);

  if (!open) return null;

  const close = () => {
    chosenFile.clear();
    setError(null);
    onClose();
  };

  const run = async () => {
    if (!chosenFile.file) return;
    setImporting(true);
    setError(null);
    try {
      const record = await importChosenFile(chosenFile.file, t);
      await onImport(record);
      close();
    } catch (failure) {
      const message = describeImportError(failure, t('import.error'));
      console.error('[import-json-dialog] Import failed:', message);
      setError(message);
    } finally {
      setImporting(false);
    }
  };

  const footer = (
    <>
      <button type="button" onClick={close} className="rounded-md border border-vq-line px-3 py-1.5 text-sm">
        {t('commonCancel')}
      </button>
      <button type="button" onClick={() => void run()} disabled={importing || !canImportHere(chosenFile.file)} className="inline-flex items-center gap-1.5 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-60" data-testid="import-resume-submit">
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
      <FileChoice chosen={chosenFile} busy={importing} error={error} onChange={() => setError(null)} />
    </DialogFrame>
  );
}

// The editor's export dialog: one of five formats, optionally anonymised, written through the
// host to the path the user picks in the save dialog.
import { CircleAlert, CircleCheck, FileDown, Info, Loader2, ShieldCheck, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../components/ui/button';
import { Switch } from '../components/ui/switch';
import { useCurrentResumeStore } from '../editor/currentResumeStore';
import { makePreviewSource } from '../editor/preview/previewSource';
import { cn } from '../lib/cn';
import { toExportResume } from '../print/fitting/fitInput';
import { anonymizeResume } from './anonymize';
import { holdCloseWhileExporting } from './closeHold';
import { chosenPath, exportTimestamp, openSaveDialog, sanitizeFileStem, textFormatBytes, writeExport } from './exportFiles';
import { exportFormats, type ExportFormat, type ExportFormatValue } from './exportFormats';
import { exportPdf } from './exportPdf';
import { addExportTexts, exportFallbacks } from './exportTexts';
import { ModalSurface } from '../components/ModalSurface';
import { errorText } from '../lib/errorText';

export type ExportStatus = 'idle' | 'exporting' | 'success' | 'cancelled' | 'error';

const MESSAGES = {
  noResume: { zh: '当前还没有可导出的简历内容。', en: 'There is no loaded resume to export yet.' },
  cancelled: { zh: '保存对话框已关闭，没有写入任何文件。', en: 'The save dialog was closed and no file was written.' },
  success: { zh: '文件已成功写入桌面导出路径。', en: 'The file was written successfully.' },
  failed: { zh: '导出失败，请重试。', en: 'Export failed. Please try again.' },
  saving: { zh: '正在保存到你选择的桌面路径。', en: 'Saving to the desktop path you selected.' },
};

function failureMessage(error: unknown, fallback: string): string {
  return (error instanceof Error || typeof error === 'string' ? errorText(error) : '') || fallback;
}

export function ExportDialog({ open, onClose, resumeId }: { open: boolean; onClose(): void; resumeId: string }) {
  const { t, i18n } = useTranslation();
  addExportTexts(i18n);
  const [format, setFormat] = useState<ExportFormatValue>('pdf');
  const [status, setStatus] = useState<ExportStatus>('idle');
  const [message, setMessage] = useState('');
  const [outputPath, setOutputPath] = useState('');
  const [anonymize, setAnonymize] = useState(false);
  const [closeWaiting, setCloseWaiting] = useState(false);
  if (!open) return null;

  const language = (i18n.language ?? '').startsWith('zh') ? 'zh' : 'en';
  const text = (key: string, fallback: string) => t(`export.${key}`, { defaultValue: fallback });
  const exporting = status === 'exporting';
  const chosen = exportFormats.find((entry) => entry.value === format) ?? exportFormats[0];

  const close = () => {
    if (exporting) return;
    setFormat('pdf');
    setStatus('idle');
    setMessage('');
    setOutputPath('');
    setAnonymize(false);
    onClose();
  };

  const runExport = async (entry: ExportFormat) => {
    const store = useCurrentResumeStore.getState();
    if (!store.currentResume) {
      setStatus('error');
      setMessage(MESSAGES.noResume[language]);
      return;
    }
    setStatus('exporting');
    setMessage('');
    setOutputPath('');
    // From here (the pending edits' save, the save dialog, the print) to the written file a
    // close of the window waits; whatever the outcome, the release lets a waiting close go ahead.
    const release = await holdCloseWhileExporting(() => setCloseWaiting(true));
    try {
      if (store.isDirty) await store.save();
      const current = useCurrentResumeStore.getState();
      const resume = current.currentResume ?? store.currentResume;
      const plain = toExportResume({ ...resume, id: resumeId }, current.sections);
      const copy = anonymize ? anonymizeResume(plain) : plain;
      const stem = sanitizeFileStem(anonymize ? text('anonymizedFileName', exportFallbacks.anonymizedFileName) : resume.title || 'resume');
      const answer = await openSaveDialog({
        defaultPath: `${stem}-${exportTimestamp(new Date())}.${entry.extension}`,
        filters: [{ name: text(entry.labelKey, entry.fallbackLabel), extensions: [entry.extension] }],
      });
      const path = chosenPath(answer);
      if (!path) {
        setStatus('cancelled');
        setMessage(MESSAGES.cancelled[language]);
        return;
      }
      let result;
      if (entry.value === 'pdf') {
        const source = makePreviewSource(resume, current.sections, 'pdf');
        if (!source) throw new Error(MESSAGES.noResume[language]);
        result = await exportPdf(path, copy, source, anonymize);
      } else {
        result = await writeExport(path, entry.extension, await textFormatBytes(entry.value, copy));
      }
      setStatus('success');
      setOutputPath(result.outputPath);
      setMessage(MESSAGES.success[language]);
    } catch (error) {
      setStatus('error');
      setMessage(failureMessage(error, MESSAGES.failed[language]));
    } finally {
      setCloseWaiting(false);
      release();
    }
  };

  return (
    <ModalSurface
      onClose={close}
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-black/40"
      backdropTestId="export-backdrop"
      className="w-[min(44rem,92vw)] rounded-xl bg-white p-5 shadow-xl dark:bg-zinc-900"
      labelledBy="export-dialog-title"
    >
      <div className="flex items-start gap-3">
        <FileDown className="mt-0.5 size-5 text-vq-primary" />
        <div className="flex-1">
          <h2 id="export-dialog-title" className="text-base font-semibold">
            {text('title', exportFallbacks.title)}
          </h2>
          <p className="text-sm text-muted-foreground">{text('description', exportFallbacks.description)}</p>
        </div>
        <button type="button" aria-label={t('common.close', { defaultValue: exportFallbacks.close })} className="rounded-md p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800" onClick={close}>
          <X className="size-4" />
        </button>
      </div>

      {status === 'idle' && (
        <>
          <div className="mt-4 grid grid-cols-2 gap-2 lg:grid-cols-3" role="radiogroup">
            {exportFormats.map((entry) => {
              const Icon = entry.icon;
              return (
                <button
                  key={entry.value}
                  type="button"
                  role="radio"
                  aria-checked={format === entry.value}
                  data-format={entry.value}
                  className={cn('flex items-start gap-2 rounded-lg border p-3 text-left', format === entry.value ? 'border-vq-primary ring-2 ring-vq-primary/30' : 'border-vq-line')}
                  onClick={() => setFormat(entry.value)}
                >
                  <Icon className="mt-0.5 size-4 shrink-0" />
                  <span>
                    <span className="block text-sm font-medium">{text(entry.labelKey, entry.fallbackLabel)}</span>
                    <span className="block text-xs text-muted-foreground">{text(entry.descKey, entry.fallbackDescription)}</span>
                  </span>
                </button>
              );
            })}
          </div>
          <div className="mt-4 flex items-start gap-3 rounded-lg border border-vq-line p-3">
            <ShieldCheck className="mt-0.5 size-4 shrink-0 text-emerald-600" />
            <label htmlFor="export-anonymize-sensitive-data" className="flex-1">
              <span className="block text-sm font-medium">{text('anonymizeSensitiveData', exportFallbacks.anonymizeSensitiveData)}</span>
              <span className="block text-xs text-muted-foreground">{text('anonymizeSensitiveDataDescription', exportFallbacks.anonymizeSensitiveDataDescription)}</span>
            </label>
            <Switch id="export-anonymize-sensitive-data" checked={anonymize} onCheckedChange={setAnonymize} />
          </div>
        </>
      )}
      {exporting && (
        <div className="mt-6 flex flex-col items-center gap-2 py-6 text-sm" data-testid="export-status" data-status={status}>
          <Loader2 className="size-6 animate-spin" />
          <p>{text('exporting', exportFallbacks.exporting)}</p>
          <p className="text-xs text-muted-foreground">{MESSAGES.saving[language]}</p>
          {closeWaiting && (
            <p className="text-xs font-medium" role="status" data-testid="export-close-waiting">
              {text('closeAfterExport', exportFallbacks.closeAfterExport)}
            </p>
          )}
        </div>
      )}
      {status === 'success' && (
        <div className="mt-6 flex flex-col items-center gap-2 py-6 text-sm" data-testid="export-status" data-status={status}>
          <CircleCheck className="size-6 text-emerald-600" />
          <p>{message || text('success', exportFallbacks.success)}</p>
          <p className="break-all text-xs text-muted-foreground" data-testid="export-output-path">
            {outputPath}
          </p>
        </div>
      )}
      {status === 'cancelled' && (
        <div className="mt-6 flex flex-col items-center gap-2 py-6 text-sm" data-testid="export-status" data-status={status}>
          <Info className="size-6 text-amber-500" />
          <p>{message}</p>
        </div>
      )}
      {status === 'error' && (
        <div className="mt-6 flex flex-col items-center gap-2 py-6 text-sm" data-testid="export-status" data-status={status}>
          <CircleAlert className="size-6 text-red-600" />
          <p className="text-red-600" role="alert">
            {message}
          </p>
        </div>
      )}

      <div className="mt-4 flex justify-end gap-2">
        <Button variant="outline" onClick={close} disabled={exporting}>
          {status === 'success' || status === 'cancelled' ? t('common.close', { defaultValue: exportFallbacks.close }) : text('cancel', exportFallbacks.cancel)}
        </Button>
        {(status === 'idle' || status === 'error') && <Button onClick={() => void runExport(chosen)}>{text('export', exportFallbacks.export)}</Button>}
        {exporting && <Button disabled>{text('exporting', exportFallbacks.exporting)}</Button>}
      </div>
    </ModalSurface>
  );
}

// The file chooser of the create and import dialogs: a zone to drop a file on or click, the
// check of its kind and size, and the chosen file with a remove button.
import { FileImage, FileJson, FileText, FileType, Upload, X } from 'lucide-react';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../../lib/cn';
import { detectResumeFileKind, MAX_RESUME_FILE_BYTES } from '../../../import/importExportedResumeJson';

export const RESUME_FILE_ACCEPT = '.json,.md,.markdown,.docx,.pdf,.png,.jpg,.jpeg,.webp';

// The text key of the reason a file is refused, or null when it is taken.
export function resumeFileProblem(file: File, limit = MAX_RESUME_FILE_BYTES): string | null {
  if (detectResumeFileKind(file.name) === 'unsupported') return 'dashboardUploadInvalidType';
  if (file.size > limit) return 'dashboardUploadFileTooLarge';
  return null;
}

function KindIcon({ name }: { name: string }) {
  const kind = detectResumeFileKind(name);
  const Icon = kind === 'json' ? FileJson : kind === 'image' ? FileImage : kind === 'pdf' ? FileType : FileText;
  return <Icon className="size-5 text-vq-primary" />;
}

interface DropZoneProps {
  file: File | null;
  disabled: boolean;
  onSelect(file: File): void;
  onRemove(): void;
}

export function ResumeFileDropZone({ file, disabled, onSelect, onRemove }: DropZoneProps) {
  const { t } = useTranslation();
  const chooser = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  return (
    <div
      role="button"
      tabIndex={disabled ? -1 : 0}
      aria-disabled={disabled}
      data-testid="resume-file-zone"
      onClick={() => !disabled && chooser.current?.click()}
      onKeyDown={(event) => {
        if (!disabled && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          chooser.current?.click();
        }
      }}
      onDragOver={(event) => {
        event.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={(event) => {
        event.preventDefault();
        setDragging(false);
        const dropped = event.dataTransfer.files[0];
        if (dropped && !disabled) onSelect(dropped);
      }}
      className={cn('flex min-h-32 cursor-pointer flex-col items-center justify-center gap-2 rounded-xl border-2 border-dashed p-6 text-center text-sm', dragging ? 'border-vq-primary bg-vq-primary-soft' : 'border-vq-line', disabled && 'cursor-not-allowed opacity-60')}
    >
      <input
        ref={chooser}
        type="file"
        accept={RESUME_FILE_ACCEPT}
        className="hidden"
        data-testid="resume-file-input"
        onChange={(event) => {
          const chosen = event.target.files?.[0];
          event.target.value = '';
          if (chosen) onSelect(chosen);
        }}
      />
      {file ? (
        <div className="flex items-center gap-2">
          <KindIcon name={file.name} />
          <span className="font-medium" data-testid="resume-file-name">{file.name}</span>
          <span className="text-xs text-zinc-500">({detectResumeFileKind(file.name).toUpperCase()})</span>
          <button
            type="button"
            aria-label={t('dashboardUploadRemoveFile')}
            disabled={disabled}
            className="rounded p-1 text-zinc-400 hover:text-red-600"
            onClick={(event) => {
              event.stopPropagation();
              onRemove();
            }}
          >
            <X className="size-4" />
          </button>
        </div>
      ) : (
        <>
          <Upload className="size-6 text-zinc-400" />
          <span>{t('dashboardUploadDropzone')}</span>
          <span className="text-xs text-zinc-500">{t('dashboardUploadAcceptedTypes')}</span>
        </>
      )}
    </div>
  );
}

// The chosen file of a dialog and the text of a refused one.
export function useResumeFile() {
  const [file, setFile] = useState<File | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  return {
    file,
    problem,
    choose(next: File) {
      const refused = resumeFileProblem(next);
      setProblem(refused);
      if (!refused) setFile(next);
    },
    clear() {
      setFile(null);
      setProblem(null);
    },
  };
}

type ChosenFile = ReturnType<typeof useResumeFile>;

// What is said about a chosen PDF or picture before it is imported: whether the vision model it
// needs is there.
function FileHints({ file, visionModel, settingsLoading, pdfHint }: { file: File | null; visionModel: string; settingsLoading: boolean; pdfHint: boolean }) {
  const { t } = useTranslation();
  const kind = file ? detectResumeFileKind(file.name) : null;
  if (kind !== 'image' && !(kind === 'pdf' && pdfHint)) return null;
  let body;
  if (settingsLoading) body = <p>{t('dashboard.upload.loadingImportConfig')}</p>;
  else if (kind === 'pdf') body = <p>{t('dashboard.upload.pdfVisionHint')}</p>;
  else if (visionModel.trim() === '') {
    body = (
      <>
        <p>{t('dashboard.upload.imageNeedsVisionModel')}</p>
        <p className="mt-1 text-xs">{t('dashboard.upload.configureVisionModelHint')}</p>
      </>
    );
  } else body = <p>{t('dashboard.upload.imageWillUseVisionModel', { model: visionModel })}</p>;
  return (
    <div className="mt-3 rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-800 dark:bg-amber-950/40 dark:text-amber-200" data-testid="file-hint">
      {body}
    </div>
  );
}

export interface FileChoiceProps {
  chosen: ChosenFile;
  busy: boolean;
  error: string | null;
  onChange(): void;
  visionModel: string;
  settingsLoading: boolean;
  // The create dialog says how PDFs are read; the import dialog does not.
  pdfHint: boolean;
}

// The drop zone with what is said about the chosen file: why it was refused, what its kind
// needs, then the import's own failure.
export function FileChoice({ chosen, busy, error, onChange, visionModel, settingsLoading, pdfHint }: FileChoiceProps) {
  const { t } = useTranslation();
  return (
    <>
      <ResumeFileDropZone
        file={chosen.file}
        disabled={busy}
        onSelect={(file) => {
          onChange();
          chosen.choose(file);
        }}
        onRemove={() => {
          onChange();
          chosen.clear();
        }}
      />
      {chosen.problem && <p role="alert" className="mt-3 text-sm text-red-600">{t(chosen.problem, { defaultValue: t('dashboard.upload.invalidFile') })}</p>}
      <FileHints file={chosen.file} visionModel={visionModel} settingsLoading={settingsLoading} pdfHint={pdfHint} />
      {error && <p role="alert" className="mt-3 text-sm text-red-600" data-testid="import-error">{error}</p>}
    </>
  );
}

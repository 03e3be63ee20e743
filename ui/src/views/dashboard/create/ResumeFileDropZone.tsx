// The file chooser of the create and import dialogs: a zone to drop a file on or click, the
// check of its kind and size, and the chosen file with a remove button.
import { FileText, Upload, X } from 'lucide-react';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../../lib/cn';
import { detectResumeFileKind, MAX_RESUME_FILE_BYTES } from '../../../import/importExportedResumeJson';
import { needsAi } from './fileImport';

export const RESUME_FILE_ACCEPT = '.json,.md,.markdown,.docx,.pdf,.png,.jpg,.jpeg,.webp';

// The text key of the reason a file is refused, or null when it is taken.
export function resumeFileProblem(file: File, limit = MAX_RESUME_FILE_BYTES): string | null {
  if (detectResumeFileKind(file.name) === 'unsupported') return 'dashboardUploadInvalidType';
  if (file.size > limit) return 'dashboardUploadFileTooLarge';
  return null;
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
          <FileText className="size-5 text-vq-primary" />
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

// The drop zone with what is said about the chosen file: why it was refused, or that its kind
// needs the AI parsing, then the import's own failure.
export function FileChoice({ chosen, busy, error, onChange }: { chosen: ChosenFile; busy: boolean; error: string | null; onChange(): void }) {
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
      {chosen.problem && <p role="alert" className="mt-3 text-sm text-red-600">{t(chosen.problem)}</p>}
      {needsAi(chosen.file) && <p className="mt-3 rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-800" data-testid="file-needs-ai">{t('dashboardUploadNeedsAi')}</p>}
      {error && <p role="alert" className="mt-3 text-sm text-red-600">{error}</p>}
    </>
  );
}

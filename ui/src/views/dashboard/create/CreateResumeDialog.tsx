// The dashboard's "new resume" dialog: a resume from a chosen template (filled from the career
// profile by the page's create function), or from a file read by the import pipeline. While it
// works the dialog cannot be closed by the backdrop or the close button; Cancel stops it.
import { Loader2 } from 'lucide-react';
import { useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../../lib/cn';
import type { DocumentRecord } from '../../../records/document';
import { buildSampleResume } from '../../gallery/sampleResume';
import { TemplateChoiceButton } from '../../gallery/TemplateChoiceButton';
import { templateCategories, templateDisplayName } from '../../gallery/templateCategories';
import type { CreateResumeChoice } from '../createResume';
import { DialogFrame } from './DialogFrame';
import { ImportCancelledError } from '../../../import/importErrors';
import type { ImportProgress } from '../../../import/importProgress';
import { importResumeFile, resumeImportLanguage } from '../../../import/importResumeFile';
import { canImportFile, describeImportError, useImportVisionModel, useCutOffAnswerConsent, useUnmaskedPictureConsent } from './fileImport';
import { ImportProgressPanel } from './ImportProgressView';
import { FileChoice, useResumeFile } from './ResumeFileDropZone';
import { TargetJobPicker, type PickedJob } from './TargetJobPicker';

export interface CreateResumeDialogProps {
  open: boolean;
  onClose(): void;
  onCreate(choice: CreateResumeChoice): Promise<DocumentRecord | null>;
  onCreated(record: DocumentRecord): void;
}

type Tab = 'template' | 'file';

function TemplateGallery({ chosen, onChoose }: { chosen: string; onChoose(id: string): void }) {
  const { t } = useTranslation();
  const samples = useMemo(() => new Map(templateCategories.flatMap((category) => category.templates.map((id) => [id, buildSampleResume(id)] as const))), []);
  return (
    <div className="mt-4" data-testid="create-template-gallery">
      <h3 className="flex items-center gap-2 text-sm font-semibold">
        {t('templatesTitle')}
        <span className="font-normal text-vq-primary" data-testid="chosen-template-name">{templateDisplayName(chosen, t)}</span>
      </h3>
      {templateCategories.map((category) => (
        <section key={category.id} className="mt-3">
          <p className="mb-2 text-xs text-zinc-500">
            {t(category.titleKey)} · {category.templates.length}
          </p>
          <div className="grid grid-cols-3 gap-3 sm:grid-cols-4 lg:grid-cols-6">
            {category.templates.map((id) => (
              <TemplateChoiceButton
                key={id}
                id={id}
                chosen={id === chosen}
                sample={samples.get(id) ?? null}
                onChoose={onChoose}
                className="flex flex-col rounded-lg"
                previewClassName="aspect-[794/1123] w-full"
                nameClassName="px-2 py-1 text-xs"
              />
            ))}
          </div>
        </section>
      ))}
    </div>
  );
}

export function CreateResumeDialog({ open, onClose, onCreate, onCreated }: CreateResumeDialogProps) {
  const { t, i18n } = useTranslation();
  const [tab, setTab] = useState<Tab>('template');
  const [title, setTitle] = useState('');
  const [template, setTemplate] = useState('classic');
  const [creating, setCreating] = useState(false);
  const [createError, setCreateError] = useState<string | null>(null);
  const [targetJobId, setTargetJobId] = useState('');
  const [targetJob, setTargetJob] = useState<PickedJob | null>(null);
  const chosenFile = useResumeFile();
  const [importing, setImporting] = useState(false);
  const [importError, setImportError] = useState<string | null>(null);
  const [progress, setProgress] = useState<ImportProgress | null>(null);
  const running = useRef<AbortController | null>(null);
  const { visionModel, loading: settingsLoading } = useImportVisionModel(open);
  const confirmUnmaskedPictures = useUnmaskedPictureConsent();
  const confirmCutOffAnswer = useCutOffAnswerConsent();
  const busy = creating || importing;

  if (!open) return null;

  const close = () => {
    setTitle('');
    setTemplate('classic');
    chosenFile.clear();
    setCreateError(null);
    setImportError(null);
    setProgress(null);
    setTargetJobId('');
    setTargetJob(null);
    setTab('template');
    onClose();
  };

  const finish = (record: DocumentRecord) => {
    close();
    onCreated(record);
  };

  const target = () => ({
    ...(targetJob?.title ? { targetJobTitle: targetJob.title } : {}),
    ...(targetJob?.company ? { targetCompany: targetJob.company } : {}),
  });

  const create = async () => {
    setCreating(true);
    setCreateError(null);
    try {
      const record = await onCreate({ ...(title.trim() !== '' ? { fullName: title } : {}), template, language: resumeImportLanguage(i18n.language), ...target() });
      if (record) finish(record);
      else setCreateError(t('importError'));
    } catch (error) {
      console.error('Failed to create desktop document:', error);
      setCreateError(describeImportError(error, t('importError')));
    } finally {
      setCreating(false);
    }
  };

  const importFile = async () => {
    if (!chosenFile.file) return;
    const controller = new AbortController();
    running.current = controller;
    setImporting(true);
    setImportError(null);
    try {
      const record = await importResumeFile(chosenFile.file, {
        template,
        language: resumeImportLanguage(i18n.language),
        ...target(),
        onProgress: setProgress,
        signal: controller.signal,
        confirmUnmaskedPictures,
        confirmCutOffAnswer,
      });
      finish(record);
    } catch (error) {
      if (controller.signal.aborted) close();
      else if (!(error instanceof ImportCancelledError)) {
        setImportError(
          describeImportError(error, t('dashboardUploadParseFailed'), {
            image: t('dashboard.upload.imageNeedsVisionModel'),
            scannedPdf: t('dashboard.upload.scannedPdfNeedsVisionModel'),
          }),
        );
      }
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

  const tabButton = (value: Tab, label: string) => (
    <button type="button" role="tab" aria-selected={tab === value} disabled={busy} onClick={() => setTab(value)} className={cn('rounded-md px-3 py-1.5 text-sm', tab === value ? 'bg-vq-primary text-white' : 'text-zinc-600 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800')}>
      {label}
    </button>
  );

  const picker = <TargetJobPicker value={targetJobId} disabled={busy} onChange={(id, job) => {
    setTargetJobId(id);
    setTargetJob(job);
  }} />;

  const footer = (
    <>
      <button type="button" onClick={cancel} disabled={creating} className="rounded-md border border-vq-line px-3 py-1.5 text-sm" data-testid="create-resume-cancel">
        {t('commonCancel')}
      </button>
      {tab === 'template' ? (
        <button type="button" onClick={() => void create()} disabled={creating} className="inline-flex items-center gap-1.5 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-60" data-testid="create-resume-submit">
          {creating && <Loader2 className="size-4 animate-spin" />}
          {creating ? t('commonLoading') : t('commonCreate')}
        </button>
      ) : (
        <button type="button" onClick={() => void importFile()} disabled={importing || !canImportFile(chosenFile.file, visionModel, settingsLoading)} className="inline-flex items-center gap-1.5 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-60" data-testid="create-resume-import">
          {importing && <Loader2 className="size-4 animate-spin" />}
          {importing ? t('dashboardUploadParsing') : t('dashboardUploadUploadAndParse')}
        </button>
      )}
    </>
  );

  return (
    <DialogFrame title={t('dashboardCreateResume')} busy={busy} backdropClosesWhileBusy={false} onClose={close} footer={footer} wide>
      <div role="tablist" className="mb-4 flex gap-2">
        {tabButton('template', t('dashboardUploadFromTemplate'))}
        {tabButton('file', t('dashboardUploadFromFile'))}
      </div>
      {tab === 'template' ? (
        <>
          <label className="block text-sm font-medium" htmlFor="create-resume-title">
            {t('editorFieldsFullName')}
          </label>
          <input
            id="create-resume-title"
            value={title}
            placeholder={t('dashboardCreateResumeDescription')}
            onChange={(event) => setTitle(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !creating) void create();
            }}
            className="mt-1 w-full rounded-md border border-vq-line bg-transparent px-3 py-2 text-sm"
          />
          {picker}
          <TemplateGallery chosen={template} onChoose={setTemplate} />
          {createError && <p role="alert" className="mt-3 text-sm text-red-600">{createError}</p>}
        </>
      ) : importing && progress ? (
        <ImportProgressPanel progress={progress} />
      ) : (
        <>
          <FileChoice
            chosen={chosenFile}
            busy={importing}
            error={importError}
            onChange={() => {
              setImportError(null);
              setProgress(null);
            }}
            visionModel={visionModel}
            settingsLoading={settingsLoading}
            pdfHint
          />
          {picker}
          {chosenFile.file && <TemplateGallery chosen={template} onChoose={setTemplate} />}
        </>
      )}
    </DialogFrame>
  );
}

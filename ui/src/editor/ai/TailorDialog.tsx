// The job tailoring dialog: one library posting (or a pasted one) and a run of the jobs
// feature's tailoring engine on the resume in the editor, step by step.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { jobsGetJob, jobsListLibrary } from '../../desktop/client';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { readStoredParsedPosting } from '../../jobs/postingParse';
import { cn } from '../../lib/cn';
import { useCurrentResumeStore } from '../currentResumeStore';
import { AiDialogShell, fieldClass, primaryButtonClass } from './AiDialogShell';
import { failureText } from './aiRun';
import { parsePosting, storePastedPosting, tailorResumeToJob, TailoringEngineUnavailableError } from './jobTailoringEngine';

const LIBRARY_LIMIT = 200;
const MIN_PASTED_CHARS = 40;
const STEPS = ['reading', 'parsing', 'evidence', 'generating', 'validating'] as const;

interface PostingChoice {
  id: string;
  label: string;
}

function postingChoices(items: unknown[]): PostingChoice[] {
  return items.flatMap((item) => {
    if (typeof item !== 'object' || item === null) return [];
    const record = item as Record<string, unknown>;
    if (typeof record.id !== 'string') return [];
    const parts = [record.title, record.company, record.city].filter((part): part is string => typeof part === 'string' && part.trim() !== '');
    return [{ id: record.id, label: parts.join(' · ') || record.id }];
  });
}

export function TailorDialog({ jobId, onClose }: { jobId?: string; onClose(): void }) {
  const { t } = useTranslation();
  const tracker = useGenerationSteps();
  const [choices, setChoices] = useState<PostingChoice[] | null>(null);
  const [libraryError, setLibraryError] = useState('');
  const [picked, setPicked] = useState(jobId ?? '');
  const [pasted, setPasted] = useState('');
  const [running, setRunning] = useState(false);
  const [started, setStarted] = useState(false);

  useEffect(() => {
    let live = true;
    jobsListLibrary({ limit: LIBRARY_LIMIT })
      .then((page) => live && setChoices(postingChoices(page.items ?? []).slice(0, LIBRARY_LIMIT)))
      .catch(() => {
        if (!live) return;
        setChoices([]);
        setLibraryError(t('editorAi.tailor.jobsFailed'));
      });
    return () => {
      live = false;
    };
  }, [t]);

  const label = (step: (typeof STEPS)[number]) => t(`editorAi.tailor.${step}`);
  const usePasted = pasted.trim().length >= MIN_PASTED_CHARS;
  const ready = usePasted || picked !== '';

  const run = async () => {
    const resume = useCurrentResumeStore.getState().currentResume;
    if (!resume || !ready) return;
    tracker.reset();
    setRunning(true);
    setStarted(true);
    let step: string = 'reading';
    const requestIdPrefix = `editor-tailor-${resume.id}-${Date.now()}`;
    try {
      tracker.startStep('reading', label('reading'));
      const id = usePasted ? (await storePastedPosting(pasted.trim())).jobId : picked;
      const job = await jobsGetJob(id);
      if (job === null) throw new Error(t('editorAi.tailor.noJob'));
      if (readStoredParsedPosting((job as { parsed?: unknown }).parsed) !== null) tracker.skipStep('parsing', t('editorAi.tailor.cached'));
      else {
        step = 'parsing';
        tracker.startStep('parsing', label('parsing'));
        await parsePosting(id, { onEvent: tracker.handleStreamEvent, requestIdPrefix });
      }
      step = 'evidence';
      tracker.startStep('evidence', label('evidence'));
      await tailorResumeToJob({
        resume,
        jobId: id,
        job,
        requestIdPrefix,
        onEvent: tracker.handleStreamEvent,
        onStep: (next) => {
          const known = STEPS.find((entry) => entry === next);
          if (!known) return;
          step = known;
          tracker.startStep(known, label(known));
        },
      });
    } catch (error) {
      const message = error instanceof TailoringEngineUnavailableError ? t('editorAi.tailor.engineMissing') : failureText(error, t('editorAi.common.failed'));
      tracker.failStep(step, message);
    } finally {
      setRunning(false);
    }
  };

  return (
    <AiDialogShell title={t('editorAi.tailor.title')} testId="tailor-dialog" busy={running} onClose={onClose}>
      <label className="grid gap-1">
        <span className="text-xs font-medium">{t('editorAi.tailor.pickJob')}</span>
        <select className={fieldClass} value={picked} disabled={running || choices === null} onChange={(event) => setPicked(event.target.value)} data-testid="tailor-job">
          <option value="">{choices === null ? t('editorAi.tailor.loadingJobs') : t('editorAi.tailor.noJob')}</option>
          {picked !== '' && choices !== null && !choices.some((choice) => choice.id === picked) && <option value={picked}>{picked}</option>}
          {(choices ?? []).map((choice) => (
            <option key={choice.id} value={choice.id}>
              {choice.label}
            </option>
          ))}
        </select>
      </label>
      {libraryError && <p className="text-xs text-red-600">{libraryError}</p>}
      <label className="grid gap-1">
        <span className="text-xs font-medium">{t('editorAi.tailor.paste')}</span>
        <textarea className={cn(fieldClass, 'min-h-24')} value={pasted} disabled={running} onChange={(event) => setPasted(event.target.value)} data-testid="tailor-paste" />
        {pasted.trim() !== '' && !usePasted && <span className="text-xs text-zinc-500">{t('editorAi.tailor.pasteHint')}</span>}
      </label>
      <div>
        <button type="button" className={primaryButtonClass} disabled={running || !ready} onClick={() => void run()} data-testid="tailor-start">
          {t('editorAi.tailor.start')}
        </button>
      </div>
      {started && <AiTaskProgress steps={tracker.steps} stream={tracker.stream} error={tracker.error} />}
    </AiDialogShell>
  );
}

// The job tailoring dialog: one library posting (or a pasted one), a run of the jobs feature's
// tailoring engine on the resume in the editor, the proposed changes with their evidence, and
// their application under the one-page rule.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { jobsGetJob, jobsListLibrary } from '../../desktop/client';
import { useScreenSignal } from '../../desktop/screenSignal';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { buildJobContext, readStoredParsedPosting } from '../../jobs/postingParse';
import type { JobPosting, ParsedJobPosting } from '../../jobs/records';
import { cn } from '../../lib/cn';
import { fitTailoredResume } from '../../print/fitting/fitDocuments';
import type { Resume } from '../../records/document';
import { useCurrentResumeStore } from '../currentResumeStore';
import { AiDialogShell, fieldClass, primaryButtonClass, secondaryButtonClass } from './AiDialogShell';
import { failureText } from './aiRun';
import { citesProfile, loadStoredTailoring, parsePosting, proposalStillHolds, storePastedPosting, tailorResumeToJob, type TailoringRun } from './jobTailoringEngine';
import { changesClipboardText, commitTailoring, fitTailoringProposal, pointView, type FittingAlteration } from './tailoringApply';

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

// The proposal as shown, with the resume and posting it was made from.
interface Shown {
  run: TailoringRun;
  base: Resume;
  jobId: string;
  job: JobPosting;
  parsed: ParsedJobPosting;
}

function ChangeList({ run }: { run: TailoringRun }) {
  const { t } = useTranslation();
  return (
    <div className="grid gap-2" data-testid="tailor-result">
      {run.proposal.changes.map((change) => (
        <div key={`${change.sectionId}:${change.itemId}`} className="rounded-lg border border-vq-line p-2" data-testid="tailor-change">
          <div className="text-xs font-medium">
            {change.sectionTitle}
            {change.itemTitle ? ` · ${change.itemTitle}` : ''}
          </div>
          <div className="text-xs text-zinc-500">{t('editorAi.tailor.before')}</div>
          <ul className="list-disc pl-5 text-zinc-500">{change.before.map((line, index) => <li key={index}>{line}</li>)}</ul>
          <div className="text-xs text-zinc-500">{t('editorAi.tailor.proposed')}</div>
          <ul className="list-disc pl-5">{change.bullets.map((line, index) => <li key={index}>{line}</li>)}</ul>
          {change.points.map((point) => pointView(point, run.evidence)).map((point, index) => (
            <div key={index} className="mt-1 rounded bg-zinc-50 p-1.5 text-xs dark:bg-zinc-800">
              <div>
                {t('editorAi.tailor.requirement')}: {point.requirement}
              </div>
              <div className="text-zinc-500">
                {t(point.source === 'profile' ? 'editorAi.tailor.fromProfile' : 'editorAi.tailor.fromResume')} · {point.sectionTitle}
                {point.entryTitle ? ` · ${point.entryTitle}` : ''}
              </div>
              <div>“{point.quote}”</div>
              {point.figures.length > 0 && <div className="text-zinc-500">{point.figures.join(' · ')}</div>}
            </div>
          ))}
        </div>
      ))}
      {run.tailored.learningPlan.length > 0 && (
        <div>
          <div className="text-xs font-medium">{t('editorAi.tailor.learningPlan')}</div>
          <ul className="list-disc pl-5">{run.tailored.learningPlan.map((line, index) => <li key={index}>{line}</li>)}</ul>
        </div>
      )}
      {run.warnings.length > 0 && (
        <ul className="list-disc pl-5 text-xs text-amber-600" data-testid="tailor-warnings">
          {run.warnings.map((line, index) => <li key={index}>{line}</li>)}
        </ul>
      )}
    </div>
  );
}

function Alterations({ alterations }: { alterations: FittingAlteration[] }) {
  const { t } = useTranslation();
  return (
    <div className="grid gap-2" data-testid="tailor-alterations">
      <p className="text-xs text-amber-600">{t('editorAi.tailor.fittingChanged')}</p>
      {alterations.map((alteration) => (
        <div key={alteration.sectionId} className="grid grid-cols-2 gap-2 text-xs">
          <div className="col-span-2 font-medium">{alteration.title}</div>
          <pre className="overflow-x-auto whitespace-pre-wrap rounded bg-zinc-50 p-1.5 dark:bg-zinc-800">{JSON.stringify(alteration.before, null, 2)}</pre>
          <pre className="overflow-x-auto whitespace-pre-wrap rounded bg-zinc-50 p-1.5 dark:bg-zinc-800">{JSON.stringify(alteration.after, null, 2)}</pre>
        </div>
      ))}
    </div>
  );
}

export function TailorDialog({ jobId, onClose }: { jobId?: string; onClose(): void }) {
  const { t } = useTranslation();
  const tracker = useGenerationSteps();
  const screenSignal = useScreenSignal();
  const [choices, setChoices] = useState<PostingChoice[] | null>(null);
  const [libraryError, setLibraryError] = useState('');
  const [picked, setPicked] = useState(jobId ?? '');
  const [pasted, setPasted] = useState('');
  const [running, setRunning] = useState(false);
  const [started, setStarted] = useState(false);
  const [shown, setShown] = useState<Shown | null>(null);
  const [pending, setPending] = useState<{ fitted: Resume; alterations: FittingAlteration[] } | null>(null);
  const [applyError, setApplyError] = useState('');
  const [applied, setApplied] = useState(false);
  const staleText = t('editorAi.tailor.stale');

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

  // A stored tailoring of this resume and posting is shown while it still fits both; a failed
  // restore only means there is nothing to show.
  useEffect(() => {
    const base = useCurrentResumeStore.getState().currentResume;
    if (!base || picked === '') return undefined;
    let live = true;
    (async () => {
      const job = (await jobsGetJob(picked)) as JobPosting | null;
      const parsed = job ? readStoredParsedPosting(job.parsed) : null;
      const run = job && parsed ? await loadStoredTailoring(base, picked, parsed) : null;
      if (live && job && parsed && run) setShown({ run, base, jobId: picked, job, parsed });
    })().catch(() => undefined);
    return () => {
      live = false;
    };
  }, [picked]);

  const label = (step: (typeof STEPS)[number]) => t(`editorAi.tailor.${step}`);
  // A pasted posting long enough to be one takes the place of the picked one.
  const usePasted = pasted.trim().length >= MIN_PASTED_CHARS;
  const ready = usePasted || picked !== '';

  const run = async () => {
    const base = useCurrentResumeStore.getState().currentResume;
    if (!base || !ready) return;
    tracker.reset();
    setRunning(true);
    setStarted(true);
    setShown(null);
    setPending(null);
    setApplyError('');
    setApplied(false);
    let step: string = 'reading';
    const requestIdPrefix = `editor-tailor-${base.id}-${Date.now()}`;
    const signal = screenSignal();
    try {
      tracker.startStep('reading', label('reading'));
      const id = usePasted ? await storePastedPosting(pasted.trim(), base) : picked;
      const job = (await jobsGetJob(id)) as JobPosting | null;
      if (job === null) throw new Error(t('editorAi.tailor.noJob'));
      const onStep = (next: (typeof STEPS)[number]) => {
        step = next;
        tracker.startStep(next, label(next));
      };
      let parsed = readStoredParsedPosting(job.parsed);
      if (parsed !== null) {
        // Started first so that the skipped step keeps its label.
        tracker.startStep('parsing', label('parsing'));
        tracker.skipStep('parsing', t('editorAi.tailor.cached'));
      } else {
        step = 'parsing';
        tracker.startStep('parsing', label('parsing'));
        parsed = await parsePosting(job, { onEvent: tracker.handleStreamEvent, requestIdPrefix, signal, onStep });
      }
      step = 'evidence';
      tracker.startStep('evidence', label('evidence'));
      const result = await tailorResumeToJob({ resume: base, jobId: id, job: parsed, requestIdPrefix, signal, onEvent: tracker.handleStreamEvent, onStep });
      tracker.completeStep(step);
      setShown({ run: result, base, jobId: id, job: ((await jobsGetJob(id)) as JobPosting | null) ?? job, parsed });
    } catch (error) {
      tracker.failStep(step, failureText(error, t('editorAi.common.failed')));
    } finally {
      setRunning(false);
    }
  };

  const commit = async (fitted: Resume) => {
    if (!shown) return;
    const reason = await commitTailoring({
      base: shown.base,
      fitted,
      shownPosting: shown.job,
      rereadPosting: () => jobsGetJob(shown.jobId),
      stillSameChanges: () => (citesProfile(shown.run) ? proposalStillHolds(shown.run, shown.base, shown.parsed) : Promise.resolve(true)),
      commit: (from, proposed) => useCurrentResumeStore.getState().commitTailorDraft(from, proposed),
      staleText,
    });
    setPending(null);
    if (reason === null) setApplied(true);
    else setApplyError(reason);
  };

  const apply = async () => {
    if (!shown) return;
    setRunning(true);
    setApplyError('');
    try {
      if (useCurrentResumeStore.getState().currentResume !== shown.base) {
        setApplyError(staleText);
        return;
      }
      const outcome = await fitTailoringProposal(shown.base, shown.run.proposal, buildJobContext(shown.job), fitTailoredResume);
      if (outcome.kind === 'confirm') setPending({ fitted: outcome.fitted, alterations: outcome.alterations });
      else await commit(outcome.fitted);
    } catch (error) {
      setApplyError(failureText(error, staleText));
    } finally {
      setRunning(false);
    }
  };

  const confirm = async () => {
    if (!pending) return;
    setRunning(true);
    try {
      await commit(pending.fitted);
    } catch (error) {
      setApplyError(failureText(error, staleText));
    } finally {
      setRunning(false);
    }
  };

  const copy = () => {
    if (shown) navigator.clipboard.writeText(changesClipboardText(shown.run.proposal.changes)).catch((error: unknown) => console.error('Failed to copy the tailoring:', error));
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
      {shown && (
        <>
          <ChangeList run={shown.run} />
          {pending && <Alterations alterations={pending.alterations} />}
          {applyError && (
            <p role="alert" className="text-xs text-red-600">
              {applyError}
            </p>
          )}
          <div className="flex gap-2">
            {applied ? (
              <span className="text-emerald-600">{t('editorAi.common.applied')}</span>
            ) : pending ? (
              <button type="button" className={primaryButtonClass} disabled={running} onClick={() => void confirm()}>
                {t('editorAi.tailor.confirmFitted')}
              </button>
            ) : (
              <button type="button" className={primaryButtonClass} disabled={running || shown.run.proposal.changes.length === 0} onClick={() => void apply()}>
                {t('editorAi.common.apply')}
              </button>
            )}
            <button type="button" className={secondaryButtonClass} onClick={copy}>
              {t('editorAi.common.copy')}
            </button>
          </div>
        </>
      )}
    </AiDialogShell>
  );
}

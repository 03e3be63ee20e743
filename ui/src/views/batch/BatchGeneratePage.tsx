// Tailored resumes for many library postings at once, two at a time, and the resumes made so.
import { useNavigate } from '@tanstack/react-router';
import { ExternalLink, Loader2, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { generateForPosting, type PostingProgress } from '../../ai/tasks/generateForPosting';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { deleteDocument, getCareerProfile, jobsListLibraryOrFail, listDocumentsOrFail } from '../../desktop/client';
import type { GenerationStepId } from '../../ai/tasks/generationTasks';
import { completeStep, createGenerationTracker, failStep, startStep, trackStreamEvent, type GenerationTracker } from '../../desktop/useGenerationSteps';
import { isBrowserFallback } from '../../desktop/utilities';
import { useBootstrapContext } from '../../frame/routeApi';
import type { JobPosting } from '../../jobs/records';
import { cn } from '../../lib/cn';
import { errorText } from '../../lib/errorText';
import { isCareerProfileEmpty } from '../../profile/profileSections';
import type { CareerProfile } from '../../records/careerProfile';
import type { DocumentSummary } from '../../records/document';
import { templateCategories, templateDisplayName } from '../gallery/templateCategories';
import { batchFactSource, batchOutcome, filterPostings, usablePostings, type BatchJobState, type BatchOutcome, type ListedPosting } from './batchModel';
import { runWithWorkers } from './batchWorkers';

const WORKERS = 2;

const PHASE_STEPS: Record<PostingProgress, GenerationStepId> = { prompting: 'model', validating: 'validate', fitting: 'fit', saving: 'save' };

const STATUS_TONE: Record<BatchJobState['status'], string> = {
  pending: 'bg-zinc-100 text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300',
  running: 'bg-vq-primary-soft text-vq-primary-text',
  done: 'bg-emerald-50 text-emerald-700 dark:bg-emerald-950/60 dark:text-emerald-300',
  failed: 'bg-red-50 text-red-700 dark:bg-red-950/60 dark:text-red-300',
};

interface Loaded {
  postings: JobPosting[];
  documents: DocumentSummary[];
  profile: CareerProfile | null;
  errors: string[];
}

export function BatchGeneratePage() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const confirm = useConfirm();
  const browserFallback = isBrowserFallback(useBootstrapContext());
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [filter, setFilter] = useState('');
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [aiAuthored, setAiAuthored] = useState(false);
  const [template, setTemplate] = useState('modern');
  const [states, setStates] = useState<Record<string, BatchJobState>>({});
  const jobs = useRef<Record<string, BatchJobState>>({});
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<BatchOutcome | null>(null);
  const [deleteError, setDeleteError] = useState('');

  const load = useCallback(async () => {
    const [library, documents, profile] = await Promise.allSettled([
      jobsListLibraryOrFail({ limit: 200 }),
      listDocumentsOrFail({ origin: 'batch' }),
      browserFallback ? Promise.resolve(null) : getCareerProfile(),
    ]);
    const errors: string[] = [];
    if (library.status === 'rejected') errors.push(t('aiTasks.batch.loadJobsFailed'));
    if (documents.status === 'rejected') errors.push(t('aiTasks.batch.loadDocumentsFailed'));
    if (profile.status === 'rejected') errors.push(t('aiTasks.batch.loadProfileFailed'));
    setLoaded({
      postings: library.status === 'fulfilled' ? ((library.value.items ?? []) as JobPosting[]) : [],
      documents: documents.status === 'fulfilled' ? (documents.value as DocumentSummary[]) : [],
      profile: profile.status === 'fulfilled' ? ((profile.value as CareerProfile | null) ?? null) : null,
      errors,
    });
  }, [browserFallback, t]);

  useEffect(() => {
    void load();
  }, [load]);

  const reloadDocuments = useCallback(async () => {
    try {
      const documents = (await listDocumentsOrFail({ origin: 'batch' })) as DocumentSummary[];
      setLoaded((current) => (current ? { ...current, documents } : current));
    } catch {
      setLoaded((current) => (current && !current.errors.includes(t('aiTasks.batch.loadDocumentsFailed')) ? { ...current, errors: [...current.errors, t('aiTasks.batch.loadDocumentsFailed')] } : current));
    }
  }, [t]);

  const listed = useMemo(() => usablePostings(loaded?.postings ?? []), [loaded]);
  const shown = useMemo(() => filterPostings(listed, filter), [listed, filter]);
  const profileEmpty = isCareerProfileEmpty(loaded?.profile ?? null);
  const blocked = profileEmpty && !aiAuthored;
  const chosen = listed.filter((entry) => selected.has(entry.posting.id));

  const toggle = (id: string) =>
    setSelected((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  // The run's job states live in a ref so that every worker reads and changes the latest ones;
  // the rendered copy follows each change.
  const put = (id: string, state: BatchJobState) => {
    jobs.current = { ...jobs.current, [id]: state };
    setStates(jobs.current);
  };
  const change = (id: string, next: (state: BatchJobState) => BatchJobState) => {
    const state = jobs.current[id];
    if (state) put(id, next(state));
  };

  const run = async () => {
    if (running || blocked || chosen.length === 0) return;
    const batch = chosen;
    const language = i18n.language.startsWith('zh') ? 'zh' : 'en';
    const stepLabel = (step: GenerationStepId) => t(`aiTasks.batch.steps.${step}`);
    const track = (id: string, next: (tracker: GenerationTracker) => GenerationTracker) => change(id, (state) => ({ ...state, tracker: next(state.tracker) }));
    setRunning(true);
    setOutcome(null);
    for (const entry of batch) put(entry.posting.id, { status: 'pending', tracker: createGenerationTracker() });
    await runWithWorkers(batch, WORKERS, async (entry: ListedPosting) => {
      const id = entry.posting.id;
      change(id, (state) => ({ status: 'running', tracker: startStep(state.tracker, 'prepare', stepLabel('prepare'), Date.now()) }));
      try {
        const stored = await generateForPosting(entry.posting, {
          profile: loaded?.profile ?? null,
          aiAuthored,
          language,
          template,
          onProgress: (phase) => track(id, (tracker) => startStep(tracker, PHASE_STEPS[phase], stepLabel(PHASE_STEPS[phase]), Date.now())),
          onEvent: (event) => track(id, (tracker) => trackStreamEvent(tracker, event)),
        });
        change(id, (state) => ({ status: 'done', documentId: stored.id, tracker: completeStep(state.tracker, 'save', undefined, Date.now()) }));
      } catch (failure) {
        const message = errorText(failure);
        change(id, (state) => {
          const runningStep = [...state.tracker.steps].reverse().find((step) => step.status === 'running');
          return { status: 'failed', message, tracker: runningStep ? failStep(state.tracker, runningStep.id, message, Date.now()) : { ...state.tracker, error: message } };
        });
      }
    });
    await reloadDocuments();
    setSelected(new Set());
    setOutcome(batchOutcome(batch, jobs.current));
    setRunning(false);
  };

  const remove = async (document: DocumentSummary) => {
    const agreed = await confirm(t('aiTasks.batch.deleteConfirm', { title: document.title }), { destructive: true, okLabel: t('aiTasks.batch.delete') });
    if (!agreed) return;
    setDeleteError('');
    try {
      await deleteDocument(document.id);
    } catch (failure) {
      setDeleteError(t('aiTasks.batch.deleteFailed', { error: errorText(failure) }));
    }
    await reloadDocuments();
  };

  if (!loaded) {
    return (
      <div className="flex items-center gap-2 py-10 text-sm text-zinc-500" data-testid="batch-page">
        <Loader2 className="size-4 animate-spin" />
      </div>
    );
  }

  const allShownSelected = shown.length > 0 && shown.every((entry) => selected.has(entry.posting.id));
  return (
    <div className="mx-auto flex max-w-[1100px] flex-col gap-5 py-4" data-testid="batch-page">
      <header>
        <h1 className="text-2xl font-bold">{t('aiTasks.batch.title')}</h1>
        <p className="mt-1 text-sm text-zinc-500">{t('aiTasks.batch.subtitle')}</p>
      </header>

      {loaded.errors.length > 0 && (
        <div role="alert" className="rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-900/60 dark:bg-red-950/40 dark:text-red-300" data-testid="batch-load-error">
          {loaded.errors.map((line) => (
            <p key={line}>{line}</p>
          ))}
          <p>{t('aiTasks.batch.refreshHint')}</p>
        </div>
      )}

      {blocked && (
        <div className="flex items-center gap-3 rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-800 dark:border-amber-900/60 dark:bg-amber-950/40 dark:text-amber-200" data-testid="batch-profile-empty">
          <span className="flex-1">{t('aiTasks.batch.profileEmpty')}</span>
          <button type="button" className="font-medium underline" onClick={() => void navigate({ to: '/profile' })}>
            {t('aiTasks.batch.openProfile')}
          </button>
        </div>
      )}

      <section className="rounded-2xl border border-vq-line bg-vq-surface p-4">
        <div className="flex flex-wrap items-center gap-3">
          <input
            className="min-w-56 flex-1 rounded-md border border-vq-line bg-transparent px-3 py-1.5 text-sm"
            placeholder={t('aiTasks.batch.filter')}
            aria-label={t('aiTasks.batch.filter')}
            value={filter}
            onChange={(event) => setFilter(event.target.value)}
            data-testid="batch-filter"
          />
          <label className="flex items-center gap-1.5 text-sm">
            <input type="checkbox" checked={aiAuthored} disabled={running} onChange={(event) => setAiAuthored(event.target.checked)} data-testid="batch-authored" />
            {t('aiTasks.dialog.aiAuthored')}
          </label>
          <select className="rounded-md border border-vq-line bg-transparent px-2 py-1.5 text-sm" aria-label={t('aiTasks.dialog.template')} value={template} disabled={running} onChange={(event) => setTemplate(event.target.value)} data-testid="batch-template">
            {templateCategories.map((category) => (
              <optgroup key={category.id} label={t(category.titleKey)}>
                {category.templates.map((id) => (
                  <option key={id} value={id}>
                    {templateDisplayName(id, t)}
                  </option>
                ))}
              </optgroup>
            ))}
          </select>
          <button
            type="button"
            className="inline-flex items-center gap-1.5 rounded-lg bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-60"
            disabled={running || blocked || chosen.length === 0}
            onClick={() => void run()}
            data-testid="batch-run"
          >
            {running && <Loader2 className="size-4 animate-spin" />}
            {running ? t('aiTasks.batch.running') : t('aiTasks.batch.run', { count: chosen.length })}
          </button>
        </div>

        {listed.length === 0 ? (
          <p className="mt-4 text-sm text-zinc-500">{t('aiTasks.batch.noPostings')}</p>
        ) : (
          <>
            <div className="mt-3 flex items-center gap-3 text-xs text-zinc-500">
              <button
                type="button"
                disabled={running || shown.length === 0}
                onClick={() =>
                  setSelected((current) => {
                    const next = new Set(current);
                    for (const entry of shown) {
                      if (allShownSelected) next.delete(entry.posting.id);
                      else next.add(entry.posting.id);
                    }
                    return next;
                  })
                }
                className="underline disabled:opacity-50"
              >
                {allShownSelected ? t('aiTasks.batch.clearSelection') : t('aiTasks.batch.selectAll')}
              </button>
              <span>{t('aiTasks.batch.selected', { count: chosen.length })}</span>
            </div>
            <ul className="mt-2 divide-y divide-vq-line">
              {shown.map((entry) => {
                const state = states[entry.posting.id];
                return (
                  <li key={entry.posting.id} className="py-2" data-testid="batch-row" data-job-id={entry.posting.id} data-status={state?.status ?? 'idle'}>
                    <label className="flex items-center gap-3">
                      <input type="checkbox" checked={selected.has(entry.posting.id)} disabled={running} onChange={() => toggle(entry.posting.id)} />
                      <span className="min-w-0 flex-1 truncate text-sm" title={entry.label}>
                        {entry.label}
                      </span>
                      <span className="shrink-0 rounded-full bg-zinc-100 px-2 py-0.5 text-[11px] text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300">{t(`aiTasks.batch.factSource.${batchFactSource(entry.context)}`)}</span>
                      {state && <span className={cn('shrink-0 rounded-full px-2 py-0.5 text-[11px]', STATUS_TONE[state.status])}>{t(`aiTasks.batch.status.${state.status}`)}</span>}
                    </label>
                    {state && (state.status === 'running' || state.status === 'failed') && <AiTaskProgress className="mt-2 ml-7" {...state.tracker} />}
                  </li>
                );
              })}
            </ul>
          </>
        )}

        {outcome && (
          <div className={cn('mt-4 rounded-lg px-3 py-2 text-sm', outcome.failed > 0 ? 'bg-amber-50 text-amber-800 dark:bg-amber-950/40 dark:text-amber-200' : 'bg-emerald-50 text-emerald-800 dark:bg-emerald-950/40 dark:text-emerald-200')} data-testid="batch-summary">
            <p>{outcome.failed > 0 ? t('aiTasks.batch.summaryFailed', { done: outcome.done, failed: outcome.failed }) : t('aiTasks.batch.summaryDone', { done: outcome.done })}</p>
            {outcome.failures.map((failure) => (
              <p key={failure.title} className="mt-1 text-xs" data-testid="batch-failure">
                {failure.title}：{failure.message}
              </p>
            ))}
          </div>
        )}
      </section>

      <section className="rounded-2xl border border-vq-line bg-vq-surface p-4" data-testid="batch-documents">
        <h2 className="text-sm font-semibold">{t('aiTasks.batch.generated')}</h2>
        {deleteError && (
          <p role="alert" className="mt-2 text-sm text-red-600">
            {deleteError}
          </p>
        )}
        {loaded.documents.length === 0 ? (
          <p className="mt-2 text-sm text-zinc-500">{t('aiTasks.batch.noGenerated')}</p>
        ) : (
          <ul className="mt-2 divide-y divide-vq-line">
            {loaded.documents.map((document) => (
              <li key={document.id} className="flex items-center gap-3 py-2" data-testid="batch-document">
                <span className="min-w-0 flex-1 truncate text-sm" title={document.title}>
                  {document.title}
                </span>
                <button type="button" className="inline-flex items-center gap-1 rounded-md border border-vq-line px-2 py-1 text-xs" onClick={() => void navigate({ to: '/editor/$id', params: { id: document.id } })}>
                  <ExternalLink className="size-3.5" />
                  {t('aiTasks.batch.open')}
                </button>
                <button type="button" className="inline-flex items-center gap-1 rounded-md border border-vq-line px-2 py-1 text-xs text-red-600" onClick={() => void remove(document)}>
                  <Trash2 className="size-3.5" />
                  {t('aiTasks.batch.delete')}
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

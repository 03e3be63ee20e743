// The generation tasks of this page, fixed at the lower right while any exists: a summary, and
// per task its state, elapsed time and what can be done with it.
import { useNavigate } from '@tanstack/react-router';
import { AlertTriangle, Ban, CheckCircle2, ChevronDown, ChevronUp, ExternalLink, Loader2, Trash2, X, XCircle } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../lib/cn';
import { AiTaskProgress, useTicker } from './AiTaskProgress';
import { cancelGenerationTask, clearFinishedTasks, dismissGenerationTask, isSaving, keepReviewedTask, useGenerationTasks, type GenerationTask } from './generationTasks';
import { currentStepLabel, formatElapsed } from './progressView';

type Summary = { key: 'running'; count: number } | { key: 'review' | 'failed' | 'cancelled' | 'done' };

export function taskSummary(tasks: readonly GenerationTask[]): Summary {
  const running = tasks.filter((task) => task.status === 'running').length;
  if (running > 0) return { key: 'running', count: running };
  if (tasks.some((task) => task.status === 'review')) return { key: 'review' };
  if (tasks.some((task) => task.status === 'failed')) return { key: 'failed' };
  if (tasks.every((task) => task.status === 'cancelled')) return { key: 'cancelled' };
  return { key: 'done' };
}

function TaskIcon({ status }: { status: GenerationTask['status'] }) {
  if (status === 'running') return <Loader2 className="size-4 shrink-0 animate-spin text-vq-primary" />;
  if (status === 'done') return <CheckCircle2 className="size-4 shrink-0 text-emerald-600" />;
  if (status === 'failed') return <XCircle className="size-4 shrink-0 text-red-600" />;
  if (status === 'review') return <AlertTriangle className="size-4 shrink-0 text-amber-600" />;
  return <Ban className="size-4 shrink-0 text-zinc-400" />;
}

function TaskRow({ task, now }: { task: GenerationTask; now: number }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [detailsOpen, setDetailsOpen] = useState(false);
  const status =
    task.status === 'failed'
      ? task.error
      : task.status === 'cancelled'
        ? t('aiTasks.panel.cancelledLine')
        : task.status === 'done'
          ? t('aiTasks.panel.doneLine')
          : task.status === 'review'
            ? t('aiTasks.panel.reviewLine', { parts: (task.unreadParts ?? []).map((part) => t(`aiTasks.panel.unreadParts.${part}`)).join(t('aiTasks.panel.partSeparator')) })
            : currentStepLabel(task.steps);
  const button = 'rounded p-1 text-zinc-500 hover:bg-zinc-100 hover:text-zinc-800 dark:hover:bg-zinc-800 dark:hover:text-zinc-100';
  return (
    <li className="px-3 py-2" data-testid="generation-task" data-task-id={task.id} data-status={task.status}>
      <div className="flex items-start gap-2">
        <span className="mt-0.5">
          <TaskIcon status={task.status} />
        </span>
        <span className="min-w-0 flex-1">
          <span className="flex items-baseline gap-2">
            <button type="button" className="truncate text-left text-sm font-medium hover:underline" title={task.title} aria-expanded={detailsOpen} onClick={() => setDetailsOpen(!detailsOpen)} data-testid="generation-task-title">
              {task.title}
            </button>
            <span className="ml-auto shrink-0 font-mono text-[11px] tabular-nums text-zinc-500" data-testid="generation-task-elapsed">
              {formatElapsed((task.status === 'running' ? now : (task.finishedAt ?? now)) - task.startedAt)}
            </span>
          </span>
          <span className={cn('block text-xs', task.status !== 'review' && 'truncate', task.status === 'failed' ? 'text-red-600' : task.status === 'review' ? 'text-amber-700' : 'text-zinc-500')} title={status} data-testid="generation-task-status">
            {status}
          </span>
          {task.status === 'review' && (
            <span className="mt-1 flex gap-2">
              <button type="button" className="rounded bg-vq-primary px-2 py-0.5 text-xs text-white" onClick={() => void keepReviewedTask(task.id)} data-testid="generation-task-keep">
                {t('aiTasks.panel.keep')}
              </button>
              <button type="button" className="rounded border border-vq-line px-2 py-0.5 text-xs" onClick={() => dismissGenerationTask(task.id)} data-testid="generation-task-discard">
                {t('aiTasks.panel.discard')}
              </button>
            </span>
          )}
        </span>
        {task.status === 'running' && (
          <button type="button" className={button} title={t('aiTasks.panel.cancel')} aria-label={t('aiTasks.panel.cancel')} disabled={isSaving(task)} onClick={() => cancelGenerationTask(task.id)}>
            <X className="size-4" />
          </button>
        )}
        {task.status === 'done' && task.documentId && (
          <button
            type="button"
            className={button}
            title={t('aiTasks.panel.open')}
            aria-label={t('aiTasks.panel.open')}
            onClick={() => void navigate({ to: '/editor/$id', params: { id: task.documentId as string } })}
          >
            <ExternalLink className="size-4" />
          </button>
        )}
        {task.status !== 'running' && task.status !== 'review' && (
          <button type="button" className={button} title={t('aiTasks.panel.remove')} aria-label={t('aiTasks.panel.remove')} onClick={() => dismissGenerationTask(task.id)}>
            <Trash2 className="size-4" />
          </button>
        )}
      </div>
      {detailsOpen && <AiTaskProgress className="mt-2" steps={task.steps} stream={task.stream} error={task.error} cancelled={task.status === 'cancelled'} />}
    </li>
  );
}

export function GenerationTaskPanel({ raised }: { raised: boolean }) {
  const { t } = useTranslation();
  const tasks = useGenerationTasks((state) => state.tasks);
  // Collapsing holds for the task that was newest then; a newer task opens the list again.
  const [collapsedFor, setCollapsedFor] = useState<string | null>(null);
  const anyRunning = tasks.some((task) => task.status === 'running');
  const now = useTicker(anyRunning);
  if (tasks.length === 0) return null;

  const newest = tasks[0].id;
  const expanded = collapsedFor !== newest;
  const summary = taskSummary(tasks);
  return (
    <section
      className={cn('fixed right-4 z-40 w-80 overflow-hidden rounded-xl border border-vq-line bg-vq-surface shadow-lg', raised ? 'bottom-20' : 'bottom-4')}
      data-testid="generation-task-panel"
      aria-label={t('aiTasks.panel.title')}
    >
      <header className="flex items-center gap-2 border-b border-vq-line px-3 py-2">
        <h2 className="text-sm font-semibold">{t('aiTasks.panel.title')}</h2>
        <span className="text-xs text-zinc-500" data-testid="generation-task-summary">
          {summary.key === 'running' ? t('aiTasks.panel.summary.running', { count: summary.count }) : t(`aiTasks.panel.summary.${summary.key}`)}
        </span>
        {tasks.some((task) => task.status !== 'running') && (
          <button type="button" className="ml-auto text-xs text-zinc-500 hover:text-zinc-800 dark:hover:text-zinc-100" onClick={clearFinishedTasks}>
            {t('aiTasks.panel.clearFinished')}
          </button>
        )}
        <button
          type="button"
          className={cn('rounded p-0.5 text-zinc-500', !tasks.some((task) => task.status !== 'running') && 'ml-auto')}
          aria-expanded={expanded}
          aria-label={t(expanded ? 'aiTasks.panel.collapse' : 'aiTasks.panel.expand')}
          onClick={() => setCollapsedFor(expanded ? newest : null)}
        >
          {expanded ? <ChevronDown className="size-4" /> : <ChevronUp className="size-4" />}
        </button>
      </header>
      {expanded && (
        <ul className="max-h-[60vh] divide-y divide-vq-line overflow-y-auto">
          {tasks.map((task) => (
            <TaskRow key={task.id} task={task} now={now} />
          ))}
        </ul>
      )}
    </section>
  );
}

// What a dialog shows while a file is imported: a heading, the card of the current stage with its
// percentage, and the five stages marked done, current or pending.
import { Loader2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../../lib/cn';
import { IMPORT_STAGES, importProgressPercent, type ImportProgress } from '../../../import/importProgress';

const stageLabel = (stage: string) => `dashboard.upload.progress.${stage}`;

export function ImportProgressCard({ progress }: { progress: ImportProgress }) {
  const { t } = useTranslation();
  const percent = importProgressPercent(progress);
  const pages = progress.stage === 'extracting' || progress.stage === 'rendering';
  const line = pages
    ? t('dashboard.upload.progress.pageProgress', { completed: progress.completed, total: progress.total })
    : t(`dashboard.upload.progress.${progress.stage}Description`);
  return (
    <div className="rounded-xl border border-vq-line p-4" data-testid="import-progress-card" data-stage={progress.stage}>
      <div className="flex items-center gap-2 text-sm">
        <span className="min-w-0 flex-1 truncate font-medium">{progress.fileName}</span>
        <span className="font-semibold text-vq-primary" data-testid="import-progress-percent">{percent}%</span>
      </div>
      <p className="mt-1 text-xs text-zinc-500">{line}</p>
      <div className="mt-3 flex items-center justify-between text-xs text-zinc-500">
        <span>{t(stageLabel(progress.stage))}</span>
        <span>
          {progress.completed}/{progress.total}
        </span>
      </div>
      <div className="mt-1 h-1.5 overflow-hidden rounded-full bg-zinc-100 dark:bg-zinc-800">
        <div className="h-full rounded-full bg-vq-primary transition-[width]" style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}

export function ImportStageGrid({ stage }: { stage: ImportProgress['stage'] }) {
  const { t } = useTranslation();
  const current = IMPORT_STAGES.indexOf(stage);
  return (
    <ol className="mt-3 grid grid-cols-5 gap-2 text-center text-xs" data-testid="import-stage-grid">
      {IMPORT_STAGES.map((entry, index) => {
        const state = index < current ? 'completed' : index === current ? 'current' : 'pending';
        return (
          <li
            key={entry}
            data-state={state}
            className={cn('rounded-md border px-1 py-1.5', state === 'completed' && 'border-emerald-300 text-emerald-700 dark:text-emerald-300', state === 'current' && 'border-vq-primary text-vq-primary', state === 'pending' && 'border-vq-line text-zinc-400')}
          >
            {t(stageLabel(entry))}
          </li>
        );
      })}
    </ol>
  );
}

export function ImportProgressPanel({ progress }: { progress: ImportProgress }) {
  const { t } = useTranslation();
  return (
    <div data-testid="import-progress">
      <div className="mb-3 flex items-start gap-3">
        <Loader2 className="mt-0.5 size-5 shrink-0 animate-spin text-vq-primary" />
        <div>
          <h3 className="text-sm font-semibold">{t('dashboard.upload.progress.title')}</h3>
          <p className="text-xs text-zinc-500">{t('dashboard.upload.progress.description')}</p>
        </div>
      </div>
      <ImportProgressCard progress={progress} />
      <ImportStageGrid stage={progress.stage} />
    </div>
  );
}

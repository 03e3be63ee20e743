import { Download, LoaderCircle, RefreshCw, ShieldAlert, Sparkles, X } from 'lucide-react';
import { lazy, Suspense, useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../components/ui/button';
import { cn } from '../lib/cn';
import { useUpdateStore } from './updateStore';

// The Markdown renderer is only needed once an update with notes is shown.
const ReleaseNotes = lazy(() => import('./ReleaseNotes'));
import { cleanReleaseNotes, downloadPercent, formatReleaseDate } from './updateText';
import { ModalSurface } from '../components/ModalSurface';

function Chip({ solid, tone, children }: { solid?: boolean; tone: 'red' | 'emerald'; children: React.ReactNode }) {
  const tones = {
    red: solid ? 'bg-red-600 text-white' : 'bg-white text-red-700 ring-1 ring-red-200 dark:bg-red-950/40 dark:text-red-300 dark:ring-red-900',
    emerald: solid
      ? 'bg-emerald-700 text-white'
      : 'bg-white text-emerald-700 ring-1 ring-emerald-200 dark:bg-emerald-950/40 dark:text-emerald-300 dark:ring-emerald-900',
  };
  return <span className={cn('rounded-full px-2.5 py-1 text-xs font-medium', tones[tone])}>{children}</span>;
}

export function UpdateDialog() {
  const { t, i18n } = useTranslation();
  const state = useUpdateStore();
  const busy = state.isDownloading || state.isInstalling;
  const forced = state.isForceUpdate;
  const dismissable = !busy && (!forced || state.error !== null);
  const open = state.dialogOpen;

  // Escape never closes this dialog; while the package downloads it must not reach the page either.
  useEffect(() => {
    if (!open || !busy) return;
    const swallowEscape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopImmediatePropagation();
    };
    window.addEventListener('keydown', swallowEscape, true);
    return () => window.removeEventListener('keydown', swallowEscape, true);
  }, [open, busy]);

  if (!open) return null;

  const pending = state.pendingUpdate;
  const tone = forced ? 'red' : 'emerald';
  const percent = downloadPercent(state.downloadedBytes, state.contentLength);
  const date = formatReleaseDate(state.releaseDate, i18n.language);
  const notes = cleanReleaseNotes(state.releaseNotes);
  const actionText = state.isInstalling
    ? t('updaterInstalling')
    : state.isDownloading
      ? percent === null
        ? t('updaterDownloading')
        : t('updaterDownloadingProgress', { progress: String(percent) })
      : t('updaterDownloadAndInstall');
  const subtitle = pending ? (forced ? t('updaterForceBody') : t('updaterDialogAvailableBody')) : t('updaterDialogBody');
  const summary = pending
    ? t('updaterDialogReadySummary', { version: state.latestVersion ?? '' })
    : state.hasChecked
      ? t('updaterNoUpdateAvailable')
      : t('updaterDialogBody');

  const recheck = () => {
    state.clearError();
    void state.checkForUpdates();
  };

  return (
    <ModalSurface
      onClose={() => dismissable && state.closeDialog()}
      backdropClassName="dialog-backdrop z-[60]"
      className="dialog-content dialog-content--lg max-h-[88vh]"
      labelledBy="update-title"
      testId="update-dialog"
    >
      <div className="dialog-header">
        <div className="flex items-start gap-3">
          <span className={cn('inline-flex size-9 shrink-0 items-center justify-center rounded-full text-white', forced ? 'bg-red-600' : 'bg-emerald-600')}>
            {forced ? <ShieldAlert className="size-5" /> : <Sparkles className="size-5" />}
          </span>
          <div>
            <h2 id="update-title" className="dialog-title">
              {forced ? t('updaterForceTitle') : t('updaterDialogTitle')}
            </h2>
            <p className="text-sm text-zinc-500 dark:text-zinc-400">{subtitle}</p>
          </div>
        </div>
        {dismissable && (
          <button type="button" className="dialog-close" aria-label={t('close')} onClick={state.closeDialog}>
            <X className="size-4" />
          </button>
        )}
      </div>
      <div className="dialog-body flex flex-col gap-4">
        <div
          className={cn(
            'rounded-xl border p-4',
            forced ? 'border-red-200 bg-red-50/60 dark:border-red-900 dark:bg-red-950/30' : 'border-emerald-200 bg-emerald-50/60 dark:border-emerald-900 dark:bg-emerald-950/30',
          )}
        >
          <div className="flex flex-wrap gap-2">
            <Chip tone={tone}>
              {t('updaterCurrentVersionLabel')}: {state.currentVersion ?? t('notAvailable')}
            </Chip>
            <Chip tone={tone} solid>
              {t('updaterLatestVersionLabel')}: {state.latestVersion ?? t('updaterNoUpdateAvailable')}
            </Chip>
            {date && (
              <Chip tone={tone}>
                {t('updaterReleaseDateLabel')}: {date}
              </Chip>
            )}
            {forced && (
              <Chip tone="red" solid>
                {t('updaterForceBadge')}
              </Chip>
            )}
          </div>
          {forced && state.minSupportedVersion && (
            <p className="mt-3 text-sm text-red-700 dark:text-red-300">{t('updaterForceMinVersion', { version: state.minSupportedVersion })}</p>
          )}
          <p className="mt-3 text-sm text-zinc-700 dark:text-zinc-200">{summary}</p>
        </div>

        {state.error && (
          <div role="alert" className="rounded-xl border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">
            {state.error}
          </div>
        )}

        {busy && (
          <div data-testid="update-progress" className="rounded-xl border border-sky-200 bg-sky-50 p-4 text-sm text-sky-800 dark:border-sky-900 dark:bg-sky-950/40 dark:text-sky-200">
            <div className="flex items-center gap-2 font-medium">
              <LoaderCircle className="size-4 animate-spin" />
              {actionText}
            </div>
            <div className="mt-3 h-2 overflow-hidden rounded-full bg-sky-100 dark:bg-sky-900/60">
              <div data-testid="update-progress-bar" className="h-full rounded-full bg-sky-500" style={{ width: `${percent ?? 12}%` }} />
            </div>
            <p className="mt-2 text-xs">
              {state.isInstalling
                ? t('updaterInstallingHint')
                : percent !== null
                  ? t('updaterDownloadingHint', { progress: String(percent) })
                  : t('updaterDownloading')}
            </p>
          </div>
        )}

        <div className="rounded-xl border border-zinc-200 p-4 dark:border-white/10">
          <p className="text-[11px] font-semibold uppercase tracking-wider text-zinc-400">{t('updaterReleaseNotesTitle')}</p>
          <h3 className="mt-1 text-sm font-semibold">{t('updaterReleaseNotesHeading')}</h3>
          <div className="mt-2 max-h-[42vh] overflow-y-auto text-sm text-zinc-700 dark:text-zinc-200 [&_h1]:mt-2 [&_h1]:font-semibold [&_h2]:mt-2 [&_h2]:font-semibold [&_h3]:mt-2 [&_h3]:font-semibold [&_li]:ml-5 [&_ol]:list-decimal [&_p]:my-1 [&_ul]:list-disc">
            {notes.trim() ? (
              <Suspense fallback={<p className="whitespace-pre-wrap">{notes}</p>}>
                <ReleaseNotes notes={notes} />
              </Suspense>
            ) : (
              <p>{t('updaterReleaseNotesEmpty')}</p>
            )}
          </div>
        </div>
      </div>
      <div className="dialog-footer">
        {dismissable && (
          <Button type="button" variant="secondary" onClick={state.closeDialog}>
            {forced ? t('updaterForceLaterButton') : t('updaterLaterButton')}
          </Button>
        )}
        <Button type="button" variant="outline" disabled={state.isChecking || busy} onClick={recheck}>
          {state.isChecking ? <LoaderCircle className="animate-spin" /> : <RefreshCw />}
          {state.isChecking ? t('updaterChecking') : t('updaterCheckAgainButton')}
        </Button>
        {pending && (
          <Button type="button" disabled={busy} onClick={() => void state.downloadAndInstall()}>
            {busy ? <LoaderCircle className="animate-spin" /> : <Download />}
            {actionText}
          </Button>
        )}
      </div>
    </ModalSurface>
  );
}

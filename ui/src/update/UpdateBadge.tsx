import { Download, LoaderCircle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import { useUpdateStore } from './updateStore';
import { downloadPercent } from './updateText';

const sky = 'border-sky-200 bg-sky-50 text-sky-700 dark:border-sky-900 dark:bg-sky-950/40 dark:text-sky-300';
const red = 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300';
const emerald = 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300';

export function UpdateBadge() {
  const { t } = useTranslation();
  const state = useUpdateStore();
  const busy = state.isDownloading || state.isInstalling;
  if (!state.pendingUpdate && !busy) return null;

  const percent = downloadPercent(state.downloadedBytes, state.contentLength);
  let text: string;
  let colours: string;
  if (state.isInstalling) {
    text = t('updaterBadgeInstalling');
    colours = sky;
  } else if (state.isDownloading) {
    text = t('updaterBadgeDownloading', { progress: percent === null ? '--' : String(percent) });
    colours = sky;
  } else if (state.isForceUpdate) {
    text = t('updaterBadgeForceAvailable', { version: state.latestVersion ?? '' });
    colours = red;
  } else {
    text = t('updaterBadgeAvailable', { version: state.latestVersion ?? '' });
    colours = emerald;
  }

  return (
    <button
      type="button"
      data-testid="update-badge"
      onClick={state.openDialog}
      className={cn('inline-flex items-center gap-1.5 rounded-full border px-3 py-1 text-xs font-semibold', colours)}
    >
      {busy ? <LoaderCircle className="size-3.5 animate-spin" /> : <Download className="size-3.5" />}
      {text}
    </button>
  );
}

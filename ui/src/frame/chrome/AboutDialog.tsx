import { Bell, Globe, Info, LoaderCircle, RefreshCw, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../components/ui/button';
import { openExternalUrl } from '../../desktop/utilities';
import { useUpdateStore } from '../../update/updateStore';
import { ModalSurface } from '../../components/ModalSurface';

const OFFICIAL_SITE = 'https://www.quorvane.com';

interface AboutDialogProps {
  open: boolean;
  onClose(): void;
  onOpenAnnouncements(): void;
}

export function AboutDialog({ open, onClose, onOpenAnnouncements }: AboutDialogProps) {
  const { t } = useTranslation();
  const currentVersion = useUpdateStore((state) => state.currentVersion);
  const [checking, setChecking] = useState(false);
  const [upToDate, setUpToDate] = useState(false);

  if (!open) return null;

  const check = async () => {
    setUpToDate(false);
    setChecking(true);
    const available = await useUpdateStore.getState().checkForUpdates();
    setChecking(false);
    if (available) {
      useUpdateStore.getState().openDialog();
      onClose();
    } else if (!useUpdateStore.getState().error) {
      setUpToDate(true);
    }
  };

  const openSite = () => {
    openExternalUrl(OFFICIAL_SITE).catch((error: unknown) => console.error('Failed to open the official site:', error));
  };

  return (
    <ModalSurface onClose={onClose} backdropClassName="dialog-backdrop z-[60]" className="dialog-content" labelledBy="about-title" testId="about-dialog">
      <div className="dialog-header">
        <div className="flex items-center gap-3">
          <span className="inline-flex size-9 items-center justify-center rounded-full bg-blue-600 text-white">
            <Info className="size-5" />
          </span>
          <div>
            <h2 id="about-title" className="dialog-title">
              {t('aboutTitle')}
            </h2>
            <p className="text-xs text-zinc-500 dark:text-zinc-400">Quorvane</p>
          </div>
        </div>
        <button type="button" className="dialog-close" aria-label={t('close')} onClick={onClose}>
          <X className="size-4" />
        </button>
      </div>
      <div className="dialog-body flex flex-col items-center gap-3 text-center">
        <img src="/icon.png" alt="Quorvane" width={64} height={64} className="size-16 rounded-2xl" />
        <h3 className="text-xl font-semibold">Quorvane</h3>
        <p className="text-sm text-zinc-600 dark:text-zinc-300">
          {t('aboutVersion')}: <span data-testid="about-version">{currentVersion ?? t('notAvailable')}</span>
        </p>
        <a
          href={OFFICIAL_SITE}
          className="inline-flex items-center gap-1.5 text-sm text-blue-600 hover:underline dark:text-blue-400"
          onClick={(event) => {
            event.preventDefault();
            openSite();
          }}
        >
          <Globe className="size-4" />
          {t('aboutOfficialSite')}
        </a>
        {upToDate && (
          <p className="w-full rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 text-sm text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300">
            {t('updaterNoUpdateAvailable')}
          </p>
        )}
        <div className="flex flex-wrap justify-center gap-2">
          <Button type="button" variant="outline" disabled={checking} onClick={() => void check()}>
            {checking ? <LoaderCircle className="animate-spin" /> : <RefreshCw />}
            {checking ? t('updaterChecking') : t('updaterCheckButton')}
          </Button>
          <Button type="button" variant="outline" onClick={onOpenAnnouncements}>
            <Bell />
            {t('announcementViewHistory')}
          </Button>
        </div>
      </div>
      <div className="dialog-footer">
        <Button type="button" variant="secondary" onClick={onClose}>
          {t('close')}
        </Button>
      </div>
    </ModalSurface>
  );
}

import { Check, ShieldCheck } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Switch } from '../../components/ui/switch';
import { getWorkspaceSettingsSnapshot, updatePrivacySettings } from '../../desktop/client';
import type { WorkspaceSettingsDocument } from '../../desktop/records';
import { cn } from '../../lib/cn';

const promiseItems = ['localEditing', 'whatGoesOut', 'alwaysLocal', 'yourControl'] as const;

function Points({ keys }: { keys: string[] }) {
  const { t } = useTranslation();
  return (
    <ul className="mt-3 flex flex-col gap-2">
      {keys.map((key) => (
        <li key={key} className="flex items-start gap-2 text-sm text-zinc-700 dark:text-zinc-300">
          <Check className="mt-0.5 size-4 shrink-0 text-emerald-600 dark:text-emerald-400" />
          {t(key)}
        </li>
      ))}
    </ul>
  );
}

const card = 'rounded-2xl border border-vq-line bg-vq-surface p-6';

export function PrivacyView() {
  const { t } = useTranslation();
  const [document, setDocument] = useState<WorkspaceSettingsDocument | null>(null);
  const [saving, setSaving] = useState(false);
  const [saveFailed, setSaveFailed] = useState(false);
  const [shownMask, setShownMask] = useState<boolean | null>(null);

  useEffect(() => {
    let live = true;
    void getWorkspaceSettingsSnapshot().then((loaded) => live && setDocument(loaded));
    return () => {
      live = false;
    };
  }, []);

  const maskEnabled = shownMask ?? document?.privacy?.maskEnabled ?? true;

  const changeMask = async (value: boolean) => {
    const remembered = document;
    setSaving(true);
    setSaveFailed(false);
    setShownMask(value);
    try {
      setDocument(await updatePrivacySettings({ maskEnabled: value }));
    } catch (error) {
      setDocument(remembered);
      setSaveFailed(true);
      console.error('Failed to update privacy settings:', error);
    } finally {
      setShownMask(null);
      setSaving(false);
    }
  };

  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-6 py-4">
      <section className={cn(card, 'bg-gradient-to-br from-blue-50 to-white dark:from-blue-950/30 dark:to-vq-surface')}>
        <p className="flex items-center gap-2 text-sm font-medium text-blue-700 dark:text-blue-300">
          <ShieldCheck className="size-4" />
          {t('privacy.label')}
        </p>
        <h1 className="mt-2 text-2xl font-semibold text-zinc-900 dark:text-zinc-100">{t('privacy.title')}</h1>
        <p className="mt-3 text-sm leading-relaxed text-zinc-600 dark:text-zinc-300">{t('privacy.pageBody')}</p>
      </section>

      <section>
        <h2 className="text-base font-semibold text-zinc-900 dark:text-zinc-100">{t('privacy.promise.title')}</h2>
        <div className="mt-3 grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
          {promiseItems.map((item) => (
            <div key={item} className={cn(card, 'p-4')}>
              <h3 className="text-sm font-semibold text-zinc-900 dark:text-zinc-100">{t(`privacy.promise.items.${item}.title`)}</h3>
              <p className="mt-1 text-xs leading-relaxed text-zinc-500 dark:text-zinc-400">{t(`privacy.promise.items.${item}.body`)}</p>
            </div>
          ))}
        </div>
      </section>

      <section className={card} data-testid="privacy-mask">
        <div className="flex items-start justify-between gap-6">
          <div>
            <h2 className="flex items-center gap-2 text-base font-semibold text-zinc-900 dark:text-zinc-100">
              {t('privacy.mask.title')}
              <span className="rounded-full bg-emerald-50 px-2 py-0.5 text-xs font-medium text-emerald-700 dark:bg-emerald-950/40 dark:text-emerald-300">
                {t('privacy.mask.badge')}
              </span>
            </h2>
            <p className="mt-2 text-sm leading-relaxed text-zinc-600 dark:text-zinc-300">{t('privacy.mask.body')}</p>
          </div>
          <Switch aria-label={t('privacy.mask.title')} checked={maskEnabled} disabled={saving} onCheckedChange={(value) => void changeMask(value)} />
        </div>
        <p data-testid="privacy-mask-footnote" className={cn('mt-3 text-xs leading-relaxed', saveFailed ? 'text-red-600 dark:text-red-400' : 'text-zinc-500 dark:text-zinc-400')}>
          {saveFailed ? t('privacy.mask.saveFailed') : t('privacy.mask.footnote')}
        </p>
      </section>

      <section className={card}>
        <h2 className="text-base font-semibold text-zinc-900 dark:text-zinc-100">{t('privacy.local.title')}</h2>
        <p className="mt-2 text-sm text-zinc-600 dark:text-zinc-300">{t('privacy.local.body')}</p>
        <Points keys={['privacy.local.pointDatabase', 'privacy.local.pointSecrets', 'privacy.local.pointNoUploads']} />
      </section>

      <section className={card}>
        <h2 className="text-base font-semibold text-zinc-900 dark:text-zinc-100">{t('privacy.ai.title')}</h2>
        <p className="mt-2 text-sm text-zinc-600 dark:text-zinc-300">{t('privacy.ai.body')}</p>
        <Points keys={['privacy.ai.pointScope', 'privacy.ai.pointRelay', 'privacy.ai.pointLocal']} />
      </section>

      <p className="text-center text-sm text-zinc-500 dark:text-zinc-400">{t('privacy.footer')}</p>
    </div>
  );
}

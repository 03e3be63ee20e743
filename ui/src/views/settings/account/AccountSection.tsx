// The platform account section of the settings page: balance and device, the device's
// standing, the recovery choice between devices, the ledger, redeem codes and e-mail binding.
// Its texts are Chinese unless the interface language is English.
import { Gift, LoaderCircle, RefreshCw } from 'lucide-react';
import type { ReactNode } from 'react';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import { cn } from '../../../lib/cn';
import { formatCredits } from '../../../lib/formatCredits';
import { isEnglish } from '../recovery/workspaceRecoveryText';
import { WorkspaceRecoveryPanel } from '../recovery/WorkspaceRecoveryPanel';
import { DeviceRecoveryBlock } from './DeviceRecoveryBlock';
import { LedgerDialog } from './LedgerDialog';
import { DEVICE_DISABLED, DEVICE_RATE_LIMITED, emailBonusOffered, lastEight, needsRecoveryChoice } from './platformRecords';
import { useAccountSection } from './useAccountSection';

function Notice({ tone, children, testId }: { tone: 'amber' | 'red' | 'green'; children: ReactNode; testId: string }) {
  const tones = {
    amber: 'border-amber-200 bg-amber-50 text-amber-800 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300',
    red: 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300',
    green: 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300',
  };
  return (
    <p data-testid={testId} className={cn('mt-3 flex items-center gap-2 rounded-lg border px-3 py-2 text-sm', tones[tone])}>
      {children}
    </p>
  );
}

interface InputWithActionProps {
  id?: string;
  type?: string;
  autoComplete?: string;
  placeholder: string;
  value: string;
  onChange(value: string): void;
  disabled: boolean;
  // Another field the action needs is still empty.
  blocked?: boolean;
  action: string;
  outline?: boolean;
  running: boolean;
  onSubmit(): void;
}

// One text field with its button; the button waits for text that is not only blanks.
function InputWithAction({ id, type, autoComplete, placeholder, value, onChange, disabled, blocked = false, action, outline = false, running, onSubmit }: InputWithActionProps) {
  return (
    <form
      className="flex gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      <input
        id={id}
        type={type}
        autoComplete={autoComplete}
        aria-label={id ? undefined : placeholder}
        className="h-8 min-w-0 flex-1 rounded-md border border-vq-line bg-transparent px-2.5 text-sm outline-none focus-visible:ring-2 focus-visible:ring-vq-primary/40 disabled:opacity-50"
        placeholder={placeholder}
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value)}
      />
      <Button type="submit" size="sm" variant={outline ? 'outline' : 'default'} disabled={disabled || blocked || value.trim() === ''}>
        {running && <LoaderCircle className="animate-spin" />}
        {action}
      </Button>
    </form>
  );
}

export function AccountSection() {
  const { i18n } = useTranslation();
  const language = i18n.resolvedLanguage ?? i18n.language ?? 'zh';
  const t = useMemo(() => i18n.getFixedT(isEnglish(language) ? 'en' : 'zh'), [i18n, language]);
  const section = useAccountSection(t);
  const { account, status, loading, operation, message, inputs } = section;
  const busy = loading || operation !== null;

  return (
    <section data-testid="account-settings" className="rounded-2xl border border-vq-line bg-vq-surface p-6">
      <div className="flex items-center justify-between gap-4">
        <h2 className="text-base font-semibold text-zinc-900 dark:text-zinc-100">{t('settings.account.title')}</h2>
        <Button type="button" size="icon-sm" variant="ghost" aria-label={t('settings.account.refresh')} title={t('settings.account.refresh')} disabled={busy} onClick={section.refreshPressed}>
          {loading ? <LoaderCircle className="animate-spin" /> : <RefreshCw />}
        </Button>
      </div>

      {account ? (
        <div data-testid="account-overview" className="mt-3">
          <div className="flex flex-wrap items-end justify-between gap-4">
            <div>
              <p className="text-xs text-zinc-500 dark:text-zinc-400">{t('settings.account.balance')}</p>
              <p data-testid="account-balance" className="text-2xl font-semibold tabular-nums text-zinc-900 dark:text-zinc-100">
                {formatCredits(account.creditsMilli)} <span className="text-sm font-normal text-zinc-500">{t('settings.account.credits')}</span>
              </p>
            </div>
            <Button type="button" size="sm" variant="outline" disabled={busy} onClick={section.openLedger}>
              {t('settings.account.ledger.open')}
            </Button>
          </div>
          <p data-testid="account-identity" className="mt-2 text-xs text-zinc-500 dark:text-zinc-400">
            {[account.deviceId && `${t('settings.account.device')} ${lastEight(account.deviceId)}`, account.userId && `${t('settings.account.account')} ${lastEight(account.userId)}`]
              .filter(Boolean)
              .join(' · ')}
          </p>
          {account.deviceStatus === DEVICE_RATE_LIMITED && (
            <Notice tone="amber" testId="device-rate-limited">
              {t('settings.account.deviceRateLimited')}
            </Notice>
          )}
          {account.deviceStatus === DEVICE_DISABLED && (
            <Notice tone="red" testId="device-disabled">
              {t('settings.account.deviceDisabled')}
            </Notice>
          )}
          {account.freeGrantedMilli !== 0 && (
            <p data-testid="free-granted" className="mt-2 text-xs text-zinc-500 dark:text-zinc-400">
              {t('settings.account.freeGranted', { credits: formatCredits(account.freeGrantedMilli) })}
            </p>
          )}
        </div>
      ) : (
        !loading && (
          <div data-testid="account-not-connected" className="mt-3 flex flex-wrap items-center gap-3">
            <p className="text-sm text-zinc-600 dark:text-zinc-300">{t('settings.ai.platformNotConnected')}</p>
            <Button type="button" size="sm" variant="outline" disabled={busy} onClick={() => section.register(null)}>
              {t('settings.ai.platformRetry')}
            </Button>
          </div>
        )
      )}

      {message && (
        <p role={message.tone === 'error' ? 'alert' : 'status'} data-testid="account-message" className={cn('mt-3 text-sm', message.tone === 'error' ? 'text-red-600' : 'text-emerald-600')}>
          {message.text}
          {message.details && (
            <span className="mt-0.5 block text-xs text-zinc-500" data-testid="account-message-details">
              {message.details}
            </span>
          )}
        </p>
      )}

      {status && needsRecoveryChoice(status) && (
        <DeviceRecoveryBlock status={status} t={t} disabled={loading || operation !== null} onRegister={section.register} />
      )}

      {account && (
        <div className="mt-5 flex flex-col gap-4 border-t border-vq-line pt-5">
          <div className="flex flex-col gap-1.5">
            <label htmlFor="account-redeem-code" className="text-sm font-medium">
              {t('settings.account.redeem.label')}
            </label>
            <InputWithAction
              id="account-redeem-code"
              placeholder={t('settings.account.redeem.placeholder')}
              value={inputs.redeemCode}
              onChange={inputs.setRedeemCode}
              disabled={busy}
              action={t('settings.account.redeem.submit')}
              running={operation === 'redeem'}
              onSubmit={section.redeem}
            />
          </div>

          {account.emailBound ? (
            <p data-testid="email-bound" className="text-sm text-zinc-600 dark:text-zinc-300">
              {t('settings.account.email.bound')}
            </p>
          ) : (
            <div className="flex flex-col gap-1.5" data-testid="email-binding">
              <label htmlFor="account-email" className="text-sm font-medium">
                {t('settings.account.email.label')}
              </label>
              {emailBonusOffered(account) && (
                <p data-testid="email-bonus" className="flex items-center gap-1.5 text-xs text-emerald-700 dark:text-emerald-400">
                  <Gift className="size-3.5" />
                  {t('settings.account.emailBonus', { credits: formatCredits(account.emailBonusMilli) })}
                </p>
              )}
              <InputWithAction
                id="account-email"
                type="email"
                autoComplete="email"
                placeholder={t('settings.account.email.placeholder')}
                value={inputs.email}
                onChange={inputs.setEmail}
                disabled={busy}
                action={t('settings.account.email.sendCode')}
                outline
                running={operation === 'sendCode'}
                onSubmit={section.sendCode}
              />
              {section.codeSent && (
                <InputWithAction
                  autoComplete="one-time-code"
                  placeholder={t('settings.account.email.codePlaceholder')}
                  value={inputs.code}
                  onChange={inputs.setCode}
                  disabled={busy}
                  blocked={inputs.email.trim() === ''}
                  action={t('settings.account.email.bind')}
                  running={operation === 'bind'}
                  onSubmit={section.bind}
                />
              )}
            </div>
          )}
        </div>
      )}

      <LedgerDialog open={section.ledgerOpen} onClose={section.closeLedger} t={t} />
      <WorkspaceRecoveryPanel />
    </section>
  );
}

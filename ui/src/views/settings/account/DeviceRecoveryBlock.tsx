// The device recovery block: each device candidate of the last identity load, the one in use,
// and the choice of another verified device.
import type { TFunction } from 'i18next';
import { Button } from '../../../components/ui/button';
import { formatCredits } from '../../../lib/formatCredits';
import type { DeviceRecoveryCandidate, DeviceRecoveryStatus, IdentitySource } from './platformRecords';

function candidateLines(candidate: DeviceRecoveryCandidate, t: TFunction): [string, string] {
  const first = [t(`settings.account.recovery.source.${candidate.source}`, { defaultValue: candidate.source })];
  if (candidate.deviceHint) first.push(candidate.deviceHint);
  const second = [t(`settings.account.recovery.state.${candidate.state}`, { defaultValue: candidate.state })];
  if (candidate.accountHint) second.push(`${t('settings.account.account')} ${candidate.accountHint}`);
  if (candidate.creditsMilli !== null) second.push(`${formatCredits(candidate.creditsMilli)} ${t('settings.account.credits')}`);
  return [first.join(' · '), second.join(' · ')];
}

interface DeviceRecoveryBlockProps {
  status: DeviceRecoveryStatus;
  disabled: boolean;
  t: TFunction;
  onRegister(source: IdentitySource | null): void;
}

export function DeviceRecoveryBlock({ status, disabled, t, onRegister }: DeviceRecoveryBlockProps) {
  return (
    <div data-testid="device-recovery" className="mt-5 rounded-xl border border-amber-200 bg-amber-50/60 p-4 dark:border-amber-900 dark:bg-amber-950/30">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="text-sm font-semibold text-zinc-900 dark:text-zinc-100">{t('settings.account.recovery.heading')}</h3>
        <Button type="button" size="sm" variant="outline" disabled={disabled} onClick={() => onRegister(null)}>
          {t('settings.account.recovery.verifyAgain')}
        </Button>
      </div>
      <p className="mt-1 text-xs text-zinc-600 dark:text-zinc-400">{t('settings.account.recovery.note')}</p>
      <ul className="mt-2 divide-y divide-amber-200/70 dark:divide-amber-900/60">
        {status.candidates.map((candidate) => {
          const [first, second] = candidateLines(candidate, t);
          return (
            <li key={candidate.source} data-testid="device-candidate" className="flex items-center justify-between gap-4 py-2.5">
              <div className="min-w-0">
                <p className="text-sm font-medium text-zinc-900 dark:text-zinc-100">{first}</p>
                <p className="mt-0.5 text-xs text-zinc-600 dark:text-zinc-400">{second}</p>
              </div>
              {status.active === candidate.source ? (
                <span className="shrink-0 text-xs font-medium text-emerald-600 dark:text-emerald-400">{t('settings.account.recovery.inUse')}</span>
              ) : (
                candidate.state === 'verified' && (
                  <Button type="button" size="sm" variant="outline" disabled={disabled} onClick={() => onRegister(candidate.source)}>
                    {t('settings.account.recovery.useDevice')}
                  </Button>
                )
              )}
            </li>
          );
        })}
      </ul>
    </div>
  );
}

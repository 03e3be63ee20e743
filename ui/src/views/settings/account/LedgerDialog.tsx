// The credit ledger: twenty records a page, the next page on request while records remain.
import type { TFunction } from 'i18next';
import { useCallback, useEffect, useRef, useState } from 'react';
import { ModalDialog } from '../../../components/ModalDialog';
import { Button } from '../../../components/ui/button';
import { platformLedger } from '../../../desktop/client';
import { cn } from '../../../lib/cn';
import { errorText } from '../../../lib/errorText';
import { formatCredits } from '../../../lib/formatCredits';
import { ledgerTime, readLedgerPage, signedCredits, type LedgerItem, type LedgerPage } from './platformRecords';

const PAGE_SIZE = 20;
const KNOWN_KINDS = ['consume', 'grant', 'refund', 'adjust'];

function LedgerRow({ item, t }: { item: LedgerItem; t: TFunction }) {
  const kind = KNOWN_KINDS.includes(item.kind) ? t(`settings.account.ledger.kind.${item.kind}`) : item.kind;
  return (
    <li data-testid="ledger-row" className="py-2.5">
      <div className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <p className="text-sm font-medium">
            {kind && <span className="mr-2 rounded bg-zinc-100 px-1.5 py-0.5 text-xs font-normal text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300">{kind}</span>}
            {item.label}
            {item.refunded && <span className="ml-2 text-xs font-normal text-amber-600">{t('settings.account.ledger.refundedTag')}</span>}
          </p>
          <p className="mt-0.5 text-xs text-zinc-500 tabular-nums dark:text-zinc-400">{ledgerTime(item.createdAt)}</p>
        </div>
        <div className="shrink-0 text-right tabular-nums">
          <p className={cn('text-sm font-semibold', item.deltaMilli < 0 ? 'text-zinc-900 dark:text-zinc-100' : 'text-emerald-700 dark:text-emerald-400')}>{signedCredits(item.deltaMilli)}</p>
          {item.balanceAfterMilli !== null && (
            <p className="text-xs text-zinc-500 dark:text-zinc-400">{t('settings.account.ledger.balanceAfter', { credits: formatCredits(item.balanceAfterMilli) })}</p>
          )}
        </div>
      </div>
      {item.adjustments.length > 0 && (
        <ul className="mt-1 space-y-0.5 pl-3 text-xs text-zinc-500 dark:text-zinc-400">
          {item.adjustments.map((adjustment, index) => (
            <li key={index} className="flex justify-between gap-4">
              <span className="min-w-0 truncate">{adjustment.note}</span>
              <span className="tabular-nums">{signedCredits(adjustment.deltaMilli)}</span>
            </li>
          ))}
        </ul>
      )}
    </li>
  );
}

export function LedgerDialog({ open, onClose, t }: { open: boolean; onClose(): void; t: TFunction }) {
  const [pages, setPages] = useState<LedgerPage[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Each opening is its own visit: a page that arrives after the dialog closed is dropped.
  const visit = useRef(0);

  const load = useCallback(async (page: number) => {
    const mine = visit.current;
    setLoading(true);
    setError(null);
    try {
      const answer = readLedgerPage(await platformLedger({ page, pageSize: PAGE_SIZE }));
      if (visit.current === mine) setPages((loaded) => [...loaded, answer]);
    } catch (failure) {
      if (visit.current === mine) setError(errorText(failure));
    } finally {
      if (visit.current === mine) setLoading(false);
    }
  }, []);

  useEffect(() => {
    if (!open) return;
    visit.current += 1;
    setPages([]);
    void load(1);
    return () => {
      visit.current += 1;
    };
  }, [open, load]);

  if (!open) return null;
  const items = pages.flatMap((page) => page.items);
  const latest = pages.at(-1);
  const total = latest?.total ?? 0;
  const summary = pages[0]?.summary ?? null;

  return (
    <ModalDialog title={t('settings.account.ledger.title')} onClose={onClose} layer="z-[60]" testId="ledger-dialog" wide closeLabel={t('close')}>
        {/* The list scrolls inside the dialog: a stop of its own lets the keys scroll it. */}
        <div className="dialog-body" tabIndex={0} role="region" aria-label={t('settings.account.ledger.title')}>
          {summary && (
            <p data-testid="ledger-summary" className="mb-2 flex flex-wrap gap-x-4 text-xs text-zinc-600 tabular-nums dark:text-zinc-300">
              <span>{t('settings.account.ledger.consumed', { credits: formatCredits(summary.consumedMilli) })}</span>
              <span>{t('settings.account.ledger.granted', { credits: formatCredits(summary.grantedMilli) })}</span>
              <span>{t('settings.account.ledger.refunded', { credits: formatCredits(summary.refundedMilli) })}</span>
              <span>{t('settings.account.ledger.total', { total })}</span>
            </p>
          )}
          {items.length > 0 && (
            <ul className="divide-y divide-vq-line">
              {items.map((item, index) => (
                <LedgerRow key={`${item.id}-${index}`} item={item} t={t} />
              ))}
            </ul>
          )}
          {!loading && !error && latest && items.length === 0 && <p className="text-sm text-zinc-500 dark:text-zinc-400">{t('settings.account.ledger.empty')}</p>}
          {error && (
            <p role="alert" className="mt-2 text-sm text-red-600">
              {error}
            </p>
          )}
        </div>
        <div className="dialog-footer">
          {loading ? (
            <span className="mr-auto self-center text-sm text-zinc-500">{t('settings.account.ledger.loading')}</span>
          ) : (
            items.length < total && (
              <Button type="button" variant="outline" className="mr-auto" onClick={() => void load(pages.length + 1)}>
                {t('settings.account.ledger.more')}
              </Button>
            )
          )}
          <Button type="button" variant="secondary" onClick={onClose}>
            {t('close')}
          </Button>
        </div>
    </ModalDialog>
  );
}

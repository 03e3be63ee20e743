// The per-proposal state of the analysis dialogs (applied, dismissed, failed to apply) and the
// row of actions each open proposal offers.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../lib/cn';
import { primaryButtonClass, secondaryButtonClass } from './AiDialogShell';

export type ProposalState = 'open' | 'applied' | 'rejected' | 'failed';

export function useProposalStates() {
  const [applied, setApplied] = useState<number[]>([]);
  const [rejected, setRejected] = useState<number[]>([]);
  const [failed, setFailed] = useState<number[]>([]);
  const add = (indices: number[]) => (current: number[]) => [...current, ...indices.filter((index) => !current.includes(index))];
  return {
    stateOf: (index: number): ProposalState => (applied.includes(index) ? 'applied' : rejected.includes(index) ? 'rejected' : failed.includes(index) ? 'failed' : 'open'),
    // Neither applied nor dismissed: a proposal that failed once may be tried again.
    isPending: (index: number) => !applied.includes(index) && !rejected.includes(index),
    markApplied: (indices: number[]) => setApplied(add(indices)),
    markFailed: (indices: number[]) => setFailed(add(indices)),
    reject: (index: number) => setRejected(add([index])),
    reset: () => {
      setApplied([]);
      setRejected([]);
      setFailed([]);
    },
  };
}

export function ProposalActions({ state, canApply, onApply, onReject }: { state: ProposalState; canApply: boolean; onApply(): void; onReject(): void }) {
  const { t } = useTranslation();
  if (state === 'applied') return <span className="text-xs text-emerald-600">{t('editorAi.common.applied')}</span>;
  if (state === 'rejected') return <span className="text-xs text-zinc-500">{t('editorAi.common.rejected')}</span>;
  return (
    <div className="mt-1 flex items-center gap-2 text-xs">
      {state === 'failed' && <span className="text-red-600">{t('editorAi.common.applyFailed')}</span>}
      <button type="button" className={cn(primaryButtonClass, 'py-0.5 text-xs')} disabled={!canApply} onClick={onApply}>
        {t('editorAi.common.apply')}
      </button>
      <button type="button" className={cn(secondaryButtonClass, 'py-0.5 text-xs')} onClick={onReject}>
        {t('editorAi.common.reject')}
      </button>
    </div>
  );
}

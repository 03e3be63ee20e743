// The workspace recovery panel: lists the databases the workspace can switch to, and schedules
// the chosen one for the next start, which then restarts the program. Nothing is switched while
// the program runs.
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import { getWorkspaceRecoveryStatus, scheduleWorkspaceRecovery } from '../../../desktop/client';
import { restartApp } from '../../../desktop/utilities';
import type { WorkspaceRecoveryCandidate, WorkspaceRecoveryStatus } from './workspaceRecoveryRecords';
import { candidateTitle, kindLabel, recoveryPanelTexts } from './workspaceRecoveryText';
import { hostMessageText } from '../../../i18n/hostMessages';
import { errorText } from '../../../lib/errorText';

export function WorkspaceRecoveryPanel() {
  const { i18n } = useTranslation();
  const language = i18n.resolvedLanguage ?? i18n.language ?? 'zh';
  const texts = recoveryPanelTexts(language);
  const [status, setStatus] = useState<WorkspaceRecoveryStatus | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [choice, setChoice] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const fetchStatus = useCallback(async () => {
    setStatus((await getWorkspaceRecoveryStatus()) as WorkspaceRecoveryStatus);
  }, []);

  useEffect(() => {
    fetchStatus().catch((failure: unknown) => setError(errorText(failure)));
  }, [fetchStatus]);

  const candidates = status?.candidates ?? [];
  const problem = error ?? (status?.problem ? hostMessageText(status.problem, language) : null);
  if (!problem && candidates.length === 0) return null;

  const targetId = choice ?? status?.pending ?? null;
  const target = candidates.find((candidate) => candidate.id === targetId) ?? null;

  const confirm = async () => {
    if (!choice && !status?.pending) return;
    setBusy(true);
    setError(null);
    try {
      if (choice) {
        await scheduleWorkspaceRecovery(choice);
        await fetchStatus();
      }
      setChoice(null);
      await restartApp();
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const row = (candidate: WorkspaceRecoveryCandidate) => (
    <li key={candidate.id} data-testid="recovery-candidate" className="flex items-start justify-between gap-4 py-3">
      <div className="min-w-0">
        <p className="text-sm font-medium text-zinc-900 dark:text-zinc-100">
          {candidateTitle(candidate, language)} · {kindLabel(candidate.kind, language)}
        </p>
        <p className="mt-1 break-all font-mono text-xs text-zinc-500 select-text dark:text-zinc-400">{candidate.path}</p>
      </div>
      {candidate.selectable && (
        <Button type="button" size="sm" variant="outline" disabled={busy} onClick={() => setChoice(candidate.id)}>
          {texts.select}
        </Button>
      )}
    </li>
  );

  return (
    <div data-testid="workspace-recovery" className="mt-6 border-t border-vq-line pt-5">
      <h3 className="text-sm font-semibold text-zinc-900 dark:text-zinc-100">{texts.heading}</h3>
      <p className="mt-1 text-xs text-zinc-500 dark:text-zinc-400">{texts.note}</p>
      {candidates.length > 0 && <ul className="mt-2 divide-y divide-vq-line">{candidates.map(row)}</ul>}
      {target && (
        <div className="mt-3 flex flex-wrap items-center gap-3">
          <p data-testid="recovery-target" className="text-sm text-zinc-700 dark:text-zinc-300">
            {texts.switchTo} {candidateTitle(target, language)}
          </p>
          <Button type="button" size="sm" disabled={busy} onClick={() => void confirm()}>
            {texts.confirm}
          </Button>
          {choice && (
            <Button type="button" size="sm" variant="ghost" disabled={busy} onClick={() => setChoice(null)}>
              {texts.cancel}
            </Button>
          )}
        </div>
      )}
      {problem && (
        <p role="alert" className="mt-3 text-sm text-red-600">
          {problem}
        </p>
      )}
    </div>
  );
}

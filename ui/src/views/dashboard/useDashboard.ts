// The dashboard's state: the resume list, full records of those on show, the greeting name,
// the account and profile notices, and the list actions, each failure kept for the page to show.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { isDesktopRuntime } from '../../desktop/bridge';
import { deleteDocument, duplicateDocument, getCareerProfile, getDocument, listDocuments, listDocumentsOrFail, platformAccount, renameDocument } from '../../desktop/client';
import { errorText } from '../../lib/errorText';
import { formatCredits } from '../../lib/formatCredits';
import type { CareerProfile } from '../../records/careerProfile';
import { toResume, toResumeSummary, type DocumentRecord, type DocumentSummary, type Resume } from '../../records/document';
import { isCareerProfileEmpty } from '../../profile/profileSections';
import { CARDS_ON_SHOW, greetingNameOf, sortNewestFirst } from './dashboardLabels';

export type DashboardFailure = { kind: 'load' | 'rename' | 'duplicate' | 'delete'; message: string };

export function useDashboard(t: (key: string, options?: Record<string, unknown>) => string) {
  const confirm = useConfirm();
  const [documents, setDocuments] = useState<Resume[]>([]);
  const [loading, setLoading] = useState(true);
  const [greetingName, setGreetingName] = useState('');
  const [details, setDetails] = useState<Map<string, DocumentRecord>>(new Map());
  const [showAll, setShowAll] = useState(false);
  const [aiAvailable, setAiAvailable] = useState(true);
  const [profileEmpty, setProfileEmpty] = useState<boolean | null>(null);
  const [emailBonusShown, setEmailBonusShown] = useState(false);
  const [emailBonusCredits, setEmailBonusCredits] = useState('200');
  const [failure, setFailure] = useState<DashboardFailure | null>(null);

  const sorted = useMemo(() => sortNewestFirst(documents), [documents]);
  const latest = sorted[0] ?? null;
  const onShow = useMemo(() => (showAll ? sorted : sorted.slice(0, CARDS_ON_SHOW)), [sorted, showAll]);

  const loadList = useCallback(async () => {
    setLoading(true);
    try {
      // Inside the program a failed read is shown; in a plain browser there is no host to fail,
      // and the page shows the empty list the fallback answers.
      const read = isDesktopRuntime() ? listDocumentsOrFail : listDocuments;
      const summaries = await read({ origin: 'manual' });
      setDocuments((summaries as DocumentSummary[]).map(toResumeSummary));
      setFailure((current) => (current?.kind === 'load' ? null : current));
    } catch (error) {
      console.error('Failed to load documents:', error);
      setFailure({ kind: 'load', message: errorText(error) });
    } finally {
      setLoading(false);
    }
  }, []);

  const checkAccount = useCallback(async () => {
    try {
      const account = (await platformAccount()) as { deviceStatus?: number; emailBound?: boolean; emailBonusGranted?: boolean; emailBonusMilli?: number };
      const bonus = account.emailBonusMilli ?? 0;
      setAiAvailable(account.deviceStatus !== 3);
      setEmailBonusShown(!account.emailBound && !account.emailBonusGranted && bonus > 0);
      if (bonus > 0) setEmailBonusCredits(formatCredits(bonus));
    } catch {
      setAiAvailable(false);
      setEmailBonusShown(false);
    }
  }, []);

  const checkProfile = useCallback(async () => {
    try {
      setProfileEmpty(isCareerProfileEmpty((await getCareerProfile()) as CareerProfile));
    } catch {
      setProfileEmpty(false);
    }
  }, []);

  useEffect(() => {
    void loadList();
    void checkAccount();
    void checkProfile();
    const onFocus = () => {
      void checkAccount();
      void checkProfile();
    };
    const onAiSettings = () => void checkAccount();
    const onProfile = () => void checkProfile();
    const onGenerated = () => void loadList();
    window.addEventListener('focus', onFocus);
    window.addEventListener('ai-settings-changed', onAiSettings);
    window.addEventListener('career-profile-changed', onProfile);
    window.addEventListener('generation-task-finished', onGenerated);
    return () => {
      window.removeEventListener('focus', onFocus);
      window.removeEventListener('ai-settings-changed', onAiSettings);
      window.removeEventListener('career-profile-changed', onProfile);
      window.removeEventListener('generation-task-finished', onGenerated);
    };
  }, [loadList, checkAccount, checkProfile]);

  // Answers that belong to an earlier list on show are dropped.
  const detailRound = useRef(0);
  const onShowKey = onShow.map((resume) => `${resume.id}@${resume.updatedAt}`).join('|');
  useEffect(() => {
    const round = ++detailRound.current;
    if (onShow.length === 0) {
      setDetails(new Map());
      return;
    }
    void Promise.allSettled(onShow.map((resume) => getDocument(resume.id))).then((results) => {
      if (round !== detailRound.current) return;
      const next = new Map<string, DocumentRecord>();
      for (const result of results) {
        if (result.status === 'rejected') console.error('Failed to load document detail:', result.reason);
        else if (result.value) next.set((result.value as DocumentRecord).id, result.value as DocumentRecord);
      }
      setDetails(next);
    });
    // The key stands for the list on show.
  }, [onShowKey]);

  const greetingRound = useRef(0);
  useEffect(() => {
    const round = ++greetingRound.current;
    if (!latest) {
      setGreetingName('');
      return;
    }
    getDocument(latest.id).then(
      (record) => round === greetingRound.current && setGreetingName(greetingNameOf(record as DocumentRecord | null)),
      (error: unknown) => {
        console.error('Failed to load resume name:', error);
        if (round === greetingRound.current) setGreetingName('');
      },
    );
  }, [latest?.id, latest?.updatedAt]);

  const rename = async (resume: Resume) => {
    const answer = window.prompt(t('commonRename'), resume.title);
    const title = answer?.trim() ?? '';
    if (answer === null || title === '' || title === resume.title) return;
    try {
      const renamed = toResume((await renameDocument(resume.id, title)) as DocumentRecord);
      setDocuments((list) => list.map((entry) => (entry.id === resume.id ? renamed : entry)));
    } catch (error) {
      console.error('Failed to rename document:', error);
      setFailure({ kind: 'rename', message: errorText(error) });
    }
  };

  const duplicate = async (resume: Resume) => {
    try {
      const copy = toResume((await duplicateDocument(resume.id)) as DocumentRecord);
      setDocuments((list) => sortNewestFirst([copy, ...list]));
    } catch (error) {
      console.error('Failed to duplicate document:', error);
      setFailure({ kind: 'duplicate', message: errorText(error) });
    }
  };

  const remove = async (resume: Resume) => {
    const confirmed = await confirm(t('dashboardDeleteConfirm', { title: resume.title }), { destructive: true });
    if (!confirmed) return;
    try {
      if ((await deleteDocument(resume.id)) === true) setDocuments((list) => list.filter((entry) => entry.id !== resume.id));
    } catch (error) {
      console.error('Failed to delete document:', error);
      setFailure({ kind: 'delete', message: errorText(error) });
    }
  };

  return {
    documents,
    sorted,
    latest,
    onShow,
    loading,
    greetingName,
    details,
    showAll,
    setShowAll,
    aiAvailable,
    profileEmpty,
    emailBonusShown,
    emailBonusCredits,
    failure,
    dismissFailure: () => setFailure(null),
    reload: loadList,
    rename,
    duplicate,
    remove,
  };
}

// The Paste tab: a posting the searches cannot reach, pasted or read from its address, kept in
// the library with its text. A paste that lands on a stored posting with another text asks
// first, because replacing the text also removes that posting's matches and tailorings.
import { Loader2 } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { Button } from '../../components/ui/button';
import { errorText } from '../../lib/errorText';
import type { Resume } from '../../records/document';
import { fetchPostingFromLink } from '../linkReader';
import { getPosting, savePastedPosting } from '../postingIntake';
import { buildManualPosting, checkPastedPosting } from '../postingText';
import { engineMessageText } from './engineMessages';
import { fieldClass } from './LibraryTab';

export const MIN_PASTE_CHARS = 40;

export function canSubmitPaste(text: string, saving: boolean): boolean {
  return !saving && text.trim().length >= MIN_PASTE_CHARS;
}

export interface PasteTabProps {
  // The Radar tab's fields: the target role and the city the posting is filed under.
  keyword: string;
  city: string;
  profileDocument: Resume | null;
  onSaved(): void;
}

export function PasteTab({ keyword, city, profileDocument, onSaved }: PasteTabProps) {
  const { t, i18n } = useTranslation();
  const confirm = useConfirm();
  const [address, setAddress] = useState('');
  const [title, setTitle] = useState('');
  const [text, setText] = useState('');
  const [fetchedBySearch, setFetchedBySearch] = useState(false);
  const [fetching, setFetching] = useState(false);
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState('');

  const fetchText = async () => {
    setMessage('');
    setFetching(true);
    try {
      const result = await fetchPostingFromLink(address);
      if ('text' in result && result.text) {
        setText(result.text);
        setFetchedBySearch(result.fetchedBySearch);
        if (title.trim() === '' && result.title) setTitle(result.title);
      } else if (result.verdict.kind !== 'fetchable') {
        setMessage(result.verdict.reason);
      } else {
        setMessage(t('jobs.errors.extractEmpty'));
      }
    } catch (failure) {
      setMessage(errorText(failure));
    } finally {
      setFetching(false);
    }
  };

  // Whether the paste may go ahead, and the text its one write is made against: no stored
  // posting under its id, the same text, or the user agreed to replace. An agreed replacement
  // is written against the text read here, so a text changed meanwhile elsewhere is refused
  // instead of overwritten.
  const askBeforeReplacing = async (): Promise<{ proceed: false } | { proceed: true; expectedRawText: string | null }> => {
    const id = buildManualPosting({ text, title, company: '', city, url: address }).id;
    const stored = await getPosting(id);
    const storedText = typeof stored?.rawText === 'string' ? stored.rawText : '';
    if (!stored || storedText.trim() === '' || storedText.trim() === text.trim()) return { proceed: true, expectedRawText: null };
    const yes = await confirm(t('jobs.paste.replaceConfirm', { title: stored.title }), {
      title: t('jobs.paste.replaceTitle'),
      destructive: true,
      okLabel: t('jobs.paste.replaceAction'),
      cancelLabel: t('common.cancel'),
    });
    return yes ? { proceed: true, expectedRawText: storedText } : { proceed: false };
  };

  const submit = async () => {
    setSaving(true);
    setMessage('');
    try {
      const check = checkPastedPosting(text);
      if (!check.ok) throw new Error(check.warning);
      const replacing = await askBeforeReplacing();
      if (!replacing.proceed) return;
      await savePastedPosting({ text, url: address, title, city, target: keyword, resume: profileDocument, expectedRawText: replacing.expectedRawText });
      setText('');
      setTitle('');
      setAddress('');
      setFetchedBySearch(false);
      onSaved();
    } catch (failure) {
      setMessage(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="space-y-3" data-testid="jobs-paste">
      <p className="text-sm text-zinc-500">{t('jobs.paste.hint')}</p>
      <div className="flex gap-2">
        <input
          className={`${fieldClass} flex-1`}
          placeholder={t('jobs.paste.urlPlaceholder')}
          aria-label={t('jobs.paste.urlPlaceholder')}
          value={address}
          onChange={(event) => setAddress(event.target.value)}
        />
        <Button type="button" variant="outline" disabled={address.trim() === '' || fetching} onClick={() => void fetchText()}>
          {fetching && <Loader2 className="animate-spin" />}
          {t('jobs.paste.fetch')}
        </Button>
      </div>
      <input
        className={`${fieldClass} w-full`}
        placeholder={t('jobs.paste.titlePlaceholder')}
        aria-label={t('jobs.paste.titlePlaceholder')}
        value={title}
        onChange={(event) => setTitle(event.target.value)}
      />
      <textarea
        className={`${fieldClass} h-72 w-full font-mono text-xs`}
        placeholder={t('jobs.paste.textPlaceholder')}
        aria-label={t('jobs.paste.textPlaceholder')}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {fetchedBySearch && text.trim() !== '' && (
        <p className="rounded-md bg-sky-50 px-3 py-2 text-xs text-sky-800 dark:bg-sky-950/50 dark:text-sky-200" data-testid="jobs-fetched-by-search">
          {t('jobs.fetchedBySearch')}
        </p>
      )}
      {message && (
        <p role="alert" className="whitespace-pre-line text-sm text-amber-700">
          {engineMessageText(message, i18n.language)}
        </p>
      )}
      <Button type="button" disabled={!canSubmitPaste(text, saving)} onClick={() => void submit()}>
        {saving && <Loader2 className="animate-spin" />}
        {t('jobs.paste.submit')}
      </Button>
    </div>
  );
}

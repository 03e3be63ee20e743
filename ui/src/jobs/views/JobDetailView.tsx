// One library posting turned into a result: its text (fetched or pasted), the parse, a linked
// resume, the match analysis and the tailoring. Two counters keep stale answers off the screen:
// the analysis generation (moved by every action and every reset of the analysis) and the text
// version (moved by every manual save, so a late automatic fetch cannot overwrite it).
import { useNavigate } from '@tanstack/react-router';
import { ArrowLeft, ExternalLink, Loader2, Sparkles } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { Button } from '../../components/ui/button';
import { getDocument } from '../../desktop/client';
import { openExternalUrl } from '../../desktop/utilities';
import { errorText } from '../../lib/errorText';
import { toResume, type DocumentRecord, type Resume } from '../../records/document';
import { loadJobAnalysis } from '../jobAnalysis';
import { classifyJobLink } from '../jobLinks';
import { analyzeJobMatch, type MatchOutcome } from '../matchAnalysis';
import { ensurePostingText, parseJobPosting, replacePostingText } from '../parseJob';
import { getPosting } from '../postingIntake';
import { readStoredParsedPosting } from '../postingParse';
import { postingBodyQuality } from '../postingText';
import type { JobPosting, ParsedJobPosting } from '../records';
import { tailorResumeForJob, type TailoredResume, type TailorPoint } from '../tailoring';
import type { JobsStep } from '../modelJson';
import { engineMessageText } from './engineMessages';
import { fieldClass } from './LibraryTab';
import { writeLastResumeId, type ResumeChoice } from './jobsPageModel';
import { postingSalaryText } from './postingLabels';
import { useJobTask } from './useJobTask';

type Action = 'save' | 'parse' | 'match' | 'tailor';

export interface JobDetailViewProps {
  posting: JobPosting;
  resumes: ResumeChoice[];
  linkedResumeId: string;
  onLinkedResumeChange(id: string): void;
  onBack(): void;
  onGenerate(postingId: string): void;
}

const card = 'rounded-lg border border-vq-line p-4';

export function JobDetailView({ posting, resumes, linkedResumeId, onLinkedResumeChange, onBack, onGenerate }: JobDetailViewProps) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const confirm = useConfirm();
  const task = useJobTask();
  const { reset: resetTask, cancel: cancelTask, finishCurrent, failCurrent } = task;

  const [parsed, setParsed] = useState<ParsedJobPosting | null>(() => readStoredParsedPosting(posting.parsed));
  const [busy, setBusy] = useState<Action | null>(null);
  const [error, setError] = useState('');
  const [match, setMatch] = useState<MatchOutcome | null>(null);
  const [tailored, setTailored] = useState<TailoredResume | null>(null);
  const [warnings, setWarnings] = useState<string[]>([]);
  const [text, setText] = useState(typeof posting.rawText === 'string' ? posting.rawText : '');
  const [editor, setEditor] = useState<string | null>(null);
  const [status, setStatus] = useState('');
  const [fetchingText, setFetchingText] = useState(false);
  const [fetchError, setFetchError] = useState('');
  // The text the platform's page fetch supplied; its note shows only while that text is shown.
  const [searchText, setSearchText] = useState('');
  const [loaded, setLoaded] = useState<{ id: string; resume: Resume } | null>(null);
  const [resumeLoading, setResumeLoading] = useState(false);
  const [pickHint, setPickHint] = useState(false);

  const open = useRef(true);
  const generation = useRef(0);
  const textVersion = useRef(0);
  const busyRef = useRef<Action | null>(null);
  const textRef = useRef(text);
  textRef.current = text;

  const resume = loaded && loaded.id === linkedResumeId ? loaded.resume : null;
  const verdict = classifyJobLink(posting.url ?? '');

  // Leaving the view stops its running stream: nobody would see the answer.
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
      cancelTask();
    };
  }, [cancelTask]);

  useEffect(() => {
    setLoaded(null);
    if (!linkedResumeId) return undefined;
    let current = true;
    setResumeLoading(true);
    getDocument(linkedResumeId)
      .then(
        (record) => current && record && setLoaded({ id: linkedResumeId, resume: toResume(record as DocumentRecord) }),
        () => undefined,
      )
      .finally(() => current && setResumeLoading(false));
    return () => {
      current = false;
    };
  }, [linkedResumeId]);

  useEffect(() => {
    if (postingBodyQuality(posting.rawText) !== 'empty' || !posting.url?.trim()) return;
    const version = textVersion.current;
    setFetchingText(true);
    ensurePostingText(posting)
      .then(
        (fetched) => {
          if (!open.current || textVersion.current !== version || fetched.text === '') return;
          setText(fetched.text);
          setSearchText(fetched.fetchedBySearch ? fetched.text : '');
          setParsed(null);
        },
        (failure: unknown) => {
          if (open.current && textVersion.current === version) setFetchError(errorText(failure));
        },
      )
      .finally(() => open.current && setFetchingText(false));
    // Only on entry: another posting builds a new view.
  }, []);

  const resetAnalysis = useCallback(() => {
    generation.current += 1;
    setMatch(null);
    setTailored(null);
    setWarnings([]);
  }, []);

  useEffect(() => {
    if (!resume || !parsed) return undefined;
    const noted = generation.current;
    let current = true;
    loadJobAnalysis({ resumeId: linkedResumeId, resume, job: parsed, jobId: posting.id }).then(
      (stored) => {
        if (!current || !stored || generation.current !== noted) return;
        setMatch(stored.match);
        setTailored(stored.tailored);
        setWarnings(stored.warnings);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [linkedResumeId, resume, parsed, posting.id]);

  const runAction = async (action: Action, newText?: string) => {
    if (busyRef.current) return;
    const analysing = action === 'match' || action === 'tailor';
    if (analysing && !resume) {
      setPickHint(true);
      return;
    }
    busyRef.current = action;
    setBusy(action);
    setError('');
    setStatus('');
    const callbacks = resetTask();
    generation.current += 1;
    const mine = generation.current;
    const isCurrent = () => open.current && (!analysing || generation.current === mine);
    const options = {
      requestIdPrefix: callbacks.requestIdPrefix,
      onEvent: callbacks.onEvent,
      onStep: (step: JobsStep) => {
        if (isCurrent()) callbacks.onStep(step);
      },
    };
    let saved = false;
    try {
      if (newText !== undefined) {
        const previous = textRef.current;
        const savedText = await replacePostingText({ ...posting, rawText: previous }, newText);
        saved = true;
        if (!isCurrent()) return;
        textVersion.current += 1;
        setText(savedText);
        setEditor(null);
        setFetchError('');
        setStatus(t('jobs.detail.bodySaved'));
        if (savedText !== previous) {
          setParsed(null);
          resetAnalysis();
        }
      }
      if (action === 'save') return;
      options.onStep('reading');
      if (action === 'parse') {
        const fresh = await getPosting(posting.id);
        if (!fresh) throw new Error(t('jobs.errors.jobMissing'));
        const result = await parseJobPosting(fresh, options);
        if (!isCurrent()) return;
        resetAnalysis();
        setParsed(result);
        setText(result.rawText || fresh.rawText);
        finishCurrent();
        return;
      }
      if (!parsed || !resume) throw new Error(t('jobs.errors.parseFirst'));
      const request = { resumeId: linkedResumeId, resume, job: parsed, jobId: posting.id, ...options };
      if (action === 'match') {
        const outcome = await analyzeJobMatch(request);
        if (!isCurrent()) return;
        setMatch(outcome);
      } else {
        const outcome = await tailorResumeForJob(request);
        if (!isCurrent()) return;
        setTailored(outcome.tailored);
        setWarnings(outcome.warnings);
      }
      finishCurrent();
    } catch (failure) {
      if (!isCurrent()) return;
      const message = engineMessageText(errorText(failure), i18n.language);
      const unsavedText = newText !== undefined && !saved;
      if (action !== 'save' && !unsavedText) failCurrent(message);
      setError(saved ? t('jobs.detail.bodyParseFailed', { message }) : message);
    } finally {
      if (open.current) {
        busyRef.current = null;
        setBusy(null);
      }
    }
  };

  // Replacing another text also removes the posting's stored matches and tailorings: ask first.
  const saveText = async (action: 'save' | 'parse', edited: string) => {
    const current = textRef.current.trim();
    if (current !== '' && edited.trim() !== current) {
      const yes = await confirm(t('jobs.paste.replaceConfirm', { title: posting.title }), {
        title: t('jobs.paste.replaceTitle'),
        destructive: true,
        okLabel: t('jobs.paste.replaceAction'),
        cancelLabel: t('common.cancel'),
      });
      if (!yes) return;
    }
    await runAction(action, edited);
  };

  const changeResume = (id: string) => {
    resetAnalysis();
    setError('');
    // A running match or tailoring was for the old resume: stop it on the host too.
    if (busyRef.current === 'match' || busyRef.current === 'tailor') cancelTask();
    onLinkedResumeChange(id);
    writeLastResumeId(id);
  };

  const openOriginal = () => {
    if (verdict.kind === 'invalid') return;
    openExternalUrl(verdict.url).catch((failure: unknown) => setFetchError(errorText(failure)));
  };

  const subtitle = (parsed ? [parsed.company, parsed.city, parsed.seniority] : [posting.company, posting.city, postingSalaryText(posting.salary ?? '', t)]).filter((part) => part && part.trim()).join(' · ');
  const quality = postingBodyQuality(text);
  const spinner = (action: Action) => busy === action && <Loader2 className="animate-spin" />;
  const coverage = match ? { covered: match.coverage.covered.length, total: match.coverage.covered.length + match.coverage.missing.length } : null;
  const canReview = resume !== null && tailored !== null && (tailored.summary.trim() !== '' || tailored.sections.length > 0);

  return (
    <div className="space-y-4" data-testid="job-detail">
      <header className="sticky top-0 z-10 flex items-center gap-3 border-b border-vq-line bg-vq-canvas py-3">
        <Button type="button" variant="ghost" size="sm" onClick={onBack}>
          <ArrowLeft /> {t('jobs.detail.back')}
        </Button>
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-lg font-semibold">{posting.title}</h2>
          {subtitle && <p className="truncate text-xs text-zinc-500">{subtitle}</p>}
        </div>
        <Button type="button" variant="outline" size="sm" onClick={() => onGenerate(posting.id)}>
          <Sparkles /> {t('jobsDetailGenerateResume')}
        </Button>
      </header>

      <div className="flex flex-wrap items-center gap-2">
        <Button type="button" size="sm" disabled={busy !== null || fetchingText || quality === 'empty'} onClick={() => void runAction('parse')}>
          {spinner('parse')}
          {parsed ? t('jobs.detail.reparse') : t('jobs.detail.parse')}
        </Button>
        <Button type="button" size="sm" variant="outline" disabled={busy !== null || !parsed} onClick={() => void runAction('match')}>
          {spinner('match')}
          {t('jobs.detail.match')}
        </Button>
        <Button type="button" size="sm" variant="outline" disabled={busy !== null || !parsed} onClick={() => void runAction('tailor')}>
          {spinner('tailor')}
          {t('jobs.detail.tailor')}
        </Button>
        <label className="ml-auto flex items-center gap-2 text-sm">
          {t('jobs.resumeLabel')}
          <select className={fieldClass} value={linkedResumeId} onChange={(event) => changeResume(event.target.value)}>
            <option value="">{t('jobs.resumeNone')}</option>
            {resumes.map((choice) => (
              <option key={choice.id} value={choice.id}>
                {choice.title}
              </option>
            ))}
          </select>
          {resumeLoading && (
            <span className="flex items-center gap-1 text-xs text-zinc-500">
              <Loader2 className="size-3 animate-spin" /> {t('common.loading')}
            </span>
          )}
        </label>
      </div>

      {task.steps.length > 0 && <AiTaskProgress steps={task.steps} stream={task.stream} progress={task.progress} error={task.error} />}
      {error && (
        <p role="alert" className="whitespace-pre-line text-sm text-red-600">
          {error}
        </p>
      )}
      {text.trim() !== '' && quality === 'thin' && (
        <div className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          <p className="font-medium">{t('jobs.detail.thinBody')}</p>
          <p>{t('jobs.detail.thinBodyEditHint')}</p>
        </div>
      )}
      {pickHint && !resume && <p className="rounded-md border border-sky-200 bg-sky-50 px-3 py-2 text-sm text-sky-800">{t('jobs.detail.pickResumeHint')}</p>}

      {parsed ? (
        <div className="grid gap-4 md:grid-cols-2">
          <section className={card}>
            <h3 className="mb-2 font-medium">{t('jobs.detail.responsibilities')}</h3>
            <BulletList items={parsed.responsibilities} />
          </section>
          <section className={card}>
            <h3 className="mb-2 font-medium">{t('jobs.detail.requirements')}</h3>
            <BulletList items={parsed.mustHave} />
            {parsed.niceToHave.length > 0 && (
              <>
                <h4 className="mb-1 mt-3 text-sm font-medium">{t('jobs.detail.niceToHave')}</h4>
                <BulletList items={parsed.niceToHave} />
              </>
            )}
          </section>
        </div>
      ) : (
        <p className="text-sm text-zinc-500">{t('jobs.detail.notParsed')}</p>
      )}

      <section className={card} data-testid="job-detail-text">
        <div className="mb-2 flex items-center gap-2">
          <h3 className="font-medium">{t('jobs.detail.rawText')}</h3>
          {fetchingText && (
            <span className="flex items-center gap-1 text-xs text-zinc-500">
              <Loader2 className="size-3 animate-spin" /> {t('jobs.detail.rawTextFetching')}
            </span>
          )}
          <span className="flex-1" />
          {verdict.kind !== 'invalid' && (
            <Button type="button" variant="ghost" size="xs" onClick={openOriginal}>
              <ExternalLink /> {t('jobs.detail.openOriginal')}
            </Button>
          )}
          {editor === null && (
            <Button type="button" variant="outline" size="xs" disabled={busy !== null} onClick={() => setEditor(text)}>
              {t('jobs.detail.pasteBody')}
            </Button>
          )}
        </div>
        {fetchError && <p className="mb-2 whitespace-pre-line text-sm text-amber-700">{engineMessageText(fetchError, i18n.language)}</p>}
        {status && <p className="mb-2 text-sm text-emerald-700">{status}</p>}
        {searchText !== '' && text === searchText && (
          <p className="mb-2 rounded-md bg-sky-50 px-3 py-2 text-xs text-sky-800 dark:bg-sky-950/50 dark:text-sky-200" data-testid="jobs-fetched-by-search">
            {t('jobs.fetchedBySearch')}
          </p>
        )}
        {editor !== null ? (
          <div className="space-y-2">
            <textarea
              autoFocus
              className={`${fieldClass} h-56 w-full font-mono text-xs`}
              aria-label={t('jobs.detail.pasteBody')}
              placeholder={t('jobs.detail.bodyPlaceholder')}
              disabled={busy !== null}
              value={editor}
              onChange={(event) => setEditor(event.target.value)}
            />
            {text.trim() !== '' && editor.trim() !== text.trim() && <p className="text-xs text-amber-700">{t('jobs.detail.bodyReplaceHint')}</p>}
            <div className="flex gap-2">
              <Button type="button" size="sm" disabled={busy !== null || editor.trim() === ''} onClick={() => void saveText('save', editor)}>
                {t('jobs.detail.saveBody')}
              </Button>
              <Button type="button" size="sm" variant="outline" disabled={busy !== null || editor.trim() === ''} onClick={() => void saveText('parse', editor)}>
                {t('jobs.detail.saveAndParseBody')}
              </Button>
              <Button type="button" size="sm" variant="ghost" onClick={() => setEditor(null)}>
                {t('common.cancel')}
              </Button>
            </div>
          </div>
        ) : text.trim() !== '' ? (
          <pre className="max-h-80 overflow-auto whitespace-pre-wrap text-xs leading-relaxed">{text}</pre>
        ) : (
          !fetchingText && <p className="text-sm text-zinc-500">{t('jobs.detail.bodyMissingHint')}</p>
        )}
      </section>

      {match && coverage && (
        <section className={card} data-testid="job-match">
          <div className="flex items-baseline gap-3">
            <span className="text-4xl font-semibold" data-testid="job-match-score">
              {match.result.score}
            </span>
            <span className="text-sm">{match.result.verdict}</span>
          </div>
          <p className="mt-1 text-xs text-zinc-500">{t('jobs.detail.coverage', coverage)}</p>
          <ul className="mt-3 space-y-1 text-sm">
            {match.result.covered.map((item, index) => (
              <li key={`c${index}`} className="text-emerald-700">
                {item.requirement}：{item.why}
              </li>
            ))}
            {match.result.gaps.map((gap, index) => (
              <li key={`g${index}`} className="text-amber-700">
                {gap.requirement}：{engineMessageText(gap.advice, i18n.language)}
              </li>
            ))}
          </ul>
          {match.result.strategy && <p className="mt-3 text-sm">{match.result.strategy}</p>}
        </section>
      )}

      {tailored && (
        <section className={card} data-testid="job-tailoring">
          <div className="mb-2 flex items-center gap-2">
            <h3 className="flex-1 font-medium">{t('jobs.detail.tailoredTitle')}</h3>
            {canReview && (
              <Button
                type="button"
                size="sm"
                onClick={() => void navigate({ to: '/editor/$id', params: { id: linkedResumeId }, search: { tailorJobId: posting.id } })}
              >
                {t('jobs.detail.reviewTailor')}
              </Button>
            )}
          </div>
          {tailored.summary && <p className="text-sm">{tailored.summary}</p>}
          <Points points={tailored.summaryPoints} />
          {tailored.sections.map((section, index) => (
            <div key={`${section.type}-${index}`} className="mt-3">
              <h4 className="text-sm font-medium">{section.title}</h4>
              {section.items.map((item) => (
                <Points key={item.id} points={item.points} />
              ))}
            </div>
          ))}
          {tailored.learningPlan.length > 0 && (
            <div className="mt-3">
              <h4 className="text-sm font-medium">{t('jobs.detail.learningPlan')}</h4>
              <BulletList items={tailored.learningPlan} />
            </div>
          )}
          {warnings.length > 0 && (
            <ul className="mt-3 space-y-1 text-xs text-amber-700">
              {warnings.map((warning, index) => (
                <li key={index}>{engineMessageText(warning, i18n.language)}</li>
              ))}
            </ul>
          )}
          <p className="mt-3 text-xs text-zinc-500">{t('jobs.detail.tailoredNote')}</p>
        </section>
      )}
    </div>
  );
}

function BulletList({ items }: { items: string[] }) {
  return (
    <ul className="list-disc space-y-1 pl-5 text-sm">
      {items.map((item, index) => (
        <li key={index}>{item}</li>
      ))}
    </ul>
  );
}

function Points({ points }: { points: TailorPoint[] }) {
  const { t } = useTranslation();
  return (
    <ul className="mt-1 space-y-2 text-sm">
      {points.map((point, index) => (
        <li key={index}>
          <p>{point.text}</p>
          <p className="text-xs text-zinc-500">{t('jobs.detail.requirementEvidence', { requirement: point.requirement, quote: point.quote })}</p>
        </li>
      ))}
    </ul>
  );
}

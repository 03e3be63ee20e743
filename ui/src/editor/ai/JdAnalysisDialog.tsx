// The JD analysis dialog: a pasted job description, the streamed review of the resume against
// it, the scores, keywords and before/after suggestions, each applied or dismissed.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { saveAiAnalysisRecord } from '../../desktop/client';
import { useScreenSignal } from '../../desktop/screenSignal';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { cn } from '../../lib/cn';
import { fitTailoredResume } from '../../print/fitting/fitDocuments';
import { resumeContextJson } from '../../profile/profileSections';
import { useCurrentResumeStore } from '../currentResumeStore';
import type { AnswerFailure } from '../../ai/modelAnswer';
import { AnswerFailureNote } from './AnswerFailureNote';
import { AiDialogShell, fieldClass, primaryButtonClass, secondaryButtonClass } from './AiDialogShell';
import { runPreparedPrompt } from './aiRun';
import { applyAnalysisSuggestions, type FittingChoice } from './applySuggestions';
import { FittingLossList } from './FittingLossList';
import type { FittingLoss } from './fittingLosses';
import { buildJdAnalysisPrompt, jdAnalysisContext, jdAnalysisRecord, jdOutputLanguage, parseJdAnalysisAnswer, scoreTone, type AnalysisResult } from './jdAnalysis';
import { ProposalActions, useProposalStates } from './ProposalActions';
import { ScenarioSkillPicker, useScenarioSkill } from '../../skills/scenarioSkill';
import { suggestionSectionLabel } from './sectionEdits';

type Status = 'idle' | 'analyzing' | 'completed' | 'error';

const TONE_CLASS = { red: 'text-red-600', amber: 'text-amber-600', green: 'text-emerald-600' };

function Score({ label, value }: { label: string; value: number }) {
  return (
    <div className="rounded-lg border border-vq-line p-3 text-center" data-testid="jd-score">
      <div className={cn('text-2xl font-semibold', TONE_CLASS[scoreTone(value)])}>{value}</div>
      <div className="text-xs text-zinc-500">{label}</div>
    </div>
  );
}

function Keywords({ label, words, testId }: { label: string; words: string[]; testId: string }) {
  if (words.length === 0) return null;
  return (
    <div data-testid={testId}>
      <div className="mb-1 text-xs font-medium">{label}</div>
      <div className="flex flex-wrap gap-1">
        {words.map((word) => (
          <span key={word} className="rounded-full bg-zinc-100 px-2 py-0.5 text-xs dark:bg-zinc-800">
            {word}
          </span>
        ))}
      </div>
    </div>
  );
}

export function JdAnalysisDialog({ resumeId, onClose }: { resumeId: string; onClose(): void }) {
  const { t, i18n } = useTranslation();
  const tracker = useGenerationSteps();
  const screenSignal = useScreenSignal();
  const skill = useScenarioSkill('jd-analysis');
  const [jobDescription, setJobDescription] = useState('');
  const [status, setStatus] = useState<Status>('idle');
  const [readable, setReadable] = useState('');
  const [result, setResult] = useState<AnalysisResult | null>(null);
  const [failure, setFailure] = useState<AnswerFailure | null>(null);
  const proposals = useProposalStates();
  const [applying, setApplying] = useState(false);
  const [applyError, setApplyError] = useState('');
  const [pendingLosses, setPendingLosses] = useState<{ losses: FittingLoss[]; choose(choice: FittingChoice): void } | null>(null);
  const sections = useCurrentResumeStore((state) => state.sections);
  const holdsResume = useCurrentResumeStore((state) => state.currentResume?.id === resumeId);

  const run = async () => {
    const resume = useCurrentResumeStore.getState().currentResume;
    if (!resume || jobDescription.trim() === '') return;
    tracker.reset();
    setStatus('analyzing');
    setReadable('');
    setResult(null);
    setFailure(null);
    proposals.reset();
    setApplyError('');
    const steps = { prepare: t('editorAi.jd.prepare'), modelId: 'analyze', model: t('editorAi.jd.analyze') };
    const answer = await runPreparedPrompt(
      tracker,
      steps,
      () => {
        const contextText = resumeContextJson(jdAnalysisContext(resume));
        const systemPrompt = skill.systemPrompt();
        const language = jdOutputLanguage(resume.language ?? '', contextText, jobDescription, i18n.language ?? '');
        const prompt = buildJdAnalysisPrompt({ language, contextText, jobDescription, withSkill: systemPrompt !== null });
        return { scenario: 'jd-analysis', requestId: `jd-analysis-${resume.id}-${Date.now()}`, systemPrompt, prompt };
      },
      t('editorAi.common.failed'),
      screenSignal(),
    );
    if (answer === null) {
      setStatus('error');
      return;
    }
    const parsed = parseJdAnalysisAnswer(answer);
    setReadable(parsed.prose);
    if (!parsed.ok) {
      setFailure(parsed.failure);
      setStatus('error');
      return;
    }
    setResult(parsed.value);
    setStatus('completed');
    saveAiAnalysisRecord(jdAnalysisRecord(resume, jobDescription, parsed.value)).catch((error: unknown) => console.error('Failed to save JD analysis record:', error));
  };

  const apply = async (indices: number[]) => {
    const base = useCurrentResumeStore.getState().currentResume;
    if (!result || applying || !base || base.id !== resumeId || indices.length === 0) return;
    setApplying(true);
    setApplyError('');
    const outcome = await applyAnalysisSuggestions({
      base,
      suggestions: result.suggestions,
      indices,
      keywordMatches: result.keywordMatches,
      fit: fitTailoredResume,
      choose: (losses) =>
        new Promise<FittingChoice>((resolve) =>
          setPendingLosses({
            losses,
            choose: (choice) => {
              setPendingLosses(null);
              resolve(choice);
            },
          }),
        ),
      commit: (from, proposed) => useCurrentResumeStore.getState().commitTailorDraft(from, proposed),
      changedText: t('editorAi.jd.changed'),
    });
    proposals.markApplied(outcome.applied);
    proposals.markFailed(outcome.failed);
    setApplyError(outcome.error ?? '');
    setApplying(false);
  };

  const busy = status === 'analyzing' || applying;
  const openIndices = result ? result.suggestions.map((_, index) => index).filter(proposals.isPending) : [];

  return (
    <AiDialogShell title={t('editorAi.jd.title')} testId="jd-analysis-dialog" busy={busy} onClose={onClose}>
      <ScenarioSkillPicker scenarioId="jd-analysis" skill={skill} disabled={busy} />
      <label className="grid gap-1">
        <span className="text-xs font-medium">{t('editorAi.jd.descriptionLabel')}</span>
        <textarea
          className={cn(fieldClass, 'min-h-28')}
          value={jobDescription}
          placeholder={t('editorAi.jd.placeholder')}
          disabled={busy}
          onChange={(event) => setJobDescription(event.target.value)}
          data-testid="jd-description"
        />
      </label>
      <div>
        <button type="button" className={primaryButtonClass} disabled={busy || jobDescription.trim() === ''} onClick={() => void run()} data-testid="jd-start">
          {status === 'completed' || status === 'error' ? t('editorAi.common.retry') : t('editorAi.jd.start')}
        </button>
      </div>
      {status !== 'idle' && <AiTaskProgress steps={tracker.steps} stream={tracker.stream} error={tracker.error} />}
      {status === 'error' && failure && <AnswerFailureNote failure={failure} prose={readable} proseLabel={t('editorAi.jd.noResult')} />}
      {result && (
        <div className="grid gap-3" data-testid="jd-result">
          <div className="grid grid-cols-2 gap-2">
            <Score label={t('editorAi.jd.overall')} value={result.overallScore} />
            <Score label={t('editorAi.jd.ats')} value={result.atsScore} />
          </div>
          {result.summary && <p>{result.summary}</p>}
          <Keywords label={t('editorAi.jd.matches')} words={result.keywordMatches} testId="jd-matches" />
          <Keywords label={t('editorAi.jd.missing')} words={result.missingKeywords} testId="jd-missing" />
          {result.suggestions.length > 0 && (
            <div className="grid gap-2">
              <div className="flex items-center gap-2">
                <span className="text-xs font-medium">{t('editorAi.jd.suggestions')}</span>
                <button type="button" className={cn(secondaryButtonClass, 'ml-auto py-0.5 text-xs')} disabled={!holdsResume || applying || openIndices.length === 0} onClick={() => void apply(openIndices)} data-testid="jd-apply-all">
                  {t('editorAi.common.applyAll')}
                </button>
              </div>
              {!holdsResume && <p className="text-xs text-red-600">{t('editorAi.common.notInEditor')}</p>}
              {pendingLosses && <FittingLossList losses={pendingLosses.losses} onChoose={pendingLosses.choose} />}
              {applyError && (
                <p role="alert" className="text-xs text-red-600" data-testid="jd-apply-error">
                  {applyError}
                </p>
              )}
              {result.suggestions.map((suggestion, index) => (
                <div key={index} className="rounded-lg border border-vq-line p-2" data-testid="jd-suggestion" data-state={proposals.stateOf(index)}>
                  <div className="mb-1 text-xs font-medium">{suggestionSectionLabel(sections, suggestion.section, t('editorAi.jd.wholeResume'))}</div>
                  <div className="text-xs text-zinc-500">{t('editorAi.jd.current')}</div>
                  <p className="whitespace-pre-wrap line-through decoration-zinc-400">{suggestion.current}</p>
                  <div className="text-xs text-zinc-500">{t('editorAi.jd.suggested')}</div>
                  <p className="whitespace-pre-wrap">{suggestion.suggested}</p>
                  <ProposalActions state={proposals.stateOf(index)} canApply={holdsResume && !applying} onApply={() => void apply([index])} onReject={() => proposals.reject(index)} />
                </div>
              ))}
            </div>
          )}
          {readable && <p className="whitespace-pre-wrap text-xs text-zinc-500">{readable}</p>}
        </div>
      )}
    </AiDialogShell>
  );
}

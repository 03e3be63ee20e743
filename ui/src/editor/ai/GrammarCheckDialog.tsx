// The grammar check dialog: the sections in scope reviewed for wording issues, each issue
// applied straight into its section or dismissed.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { saveAiAnalysisRecord } from '../../desktop/client';
import { useScreenSignal } from '../../desktop/screenSignal';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { resumeContextJson } from '../../profile/profileSections';
import { useCurrentResumeStore } from '../currentResumeStore';
import { useEditorUiStore } from '../editorUiStore';
import type { AnswerFailure } from '../../ai/modelAnswer';
import { AnswerFailureNote } from './AnswerFailureNote';
import { AiDialogShell, fieldClass, primaryButtonClass } from './AiDialogShell';
import { runPreparedPrompt } from './aiRun';
import { buildGrammarPrompt, grammarContext, grammarRecord, parseGrammarAnswer, sectionsInScope, type GrammarIssue, type GrammarScope } from './grammarCheck';
import { ProposalActions, useProposalStates } from './ProposalActions';
import { ScenarioSkillPicker, useScenarioSkill } from '../../skills/scenarioSkill';
import { replaceInSection } from './sectionEdits';

type Status = 'idle' | 'checking' | 'completed' | 'error';

export function GrammarCheckDialog({ resumeId, onClose }: { resumeId: string; onClose(): void }) {
  const { t } = useTranslation();
  const tracker = useGenerationSteps();
  const screenSignal = useScreenSignal();
  const skill = useScenarioSkill('grammar-check');
  const [scope, setScope] = useState<GrammarScope>('all');
  const [status, setStatus] = useState<Status>('idle');
  const [readable, setReadable] = useState('');
  const [issues, setIssues] = useState<GrammarIssue[]>([]);
  const [failure, setFailure] = useState<AnswerFailure | null>(null);
  const proposals = useProposalStates();
  const holdsResume = useCurrentResumeStore((state) => state.currentResume?.id === resumeId);

  const run = async () => {
    const { currentResume, sections } = useCurrentResumeStore.getState();
    if (!currentResume) return;
    tracker.reset();
    setStatus('checking');
    setIssues([]);
    setReadable('');
    setFailure(null);
    proposals.reset();
    const steps = { prepare: t('editorAi.grammar.prepare'), modelId: 'check', model: t('editorAi.grammar.check') };
    const answer = await runPreparedPrompt(
      tracker,
      steps,
      () => {
        const inScope = sectionsInScope(sections, scope, useEditorUiStore.getState().selectedSectionId);
        const systemPrompt = skill.systemPrompt();
        const prompt = buildGrammarPrompt({ contextText: resumeContextJson(grammarContext(inScope)), withSkill: systemPrompt !== null });
        return { scenario: 'grammar-check', requestId: `grammar-check-${currentResume.id}-${Date.now()}`, systemPrompt, prompt };
      },
      t('editorAi.common.failed'),
      screenSignal(),
    );
    if (answer === null) {
      setStatus('error');
      return;
    }
    const parsed = parseGrammarAnswer(answer);
    setReadable(parsed.prose);
    if (!parsed.ok) {
      setFailure(parsed.failure);
      setStatus('error');
      return;
    }
    setIssues(parsed.value);
    setStatus('completed');
    saveAiAnalysisRecord(grammarRecord(currentResume.id, scope, parsed.prose, parsed.value)).catch((error: unknown) => console.error('Failed to save grammar analysis record:', error));
  };

  const apply = (index: number) => {
    const store = useCurrentResumeStore.getState();
    const issue = issues[index];
    const section = store.currentResume?.id === resumeId ? store.sections.find((entry) => entry.id === issue.sectionId) : undefined;
    const updated = section ? replaceInSection(section, issue.original, issue.suggestion) : null;
    if (!updated) {
      proposals.markFailed([index]);
      return;
    }
    store.updateSection(updated.id, updated.content);
    proposals.markApplied([index]);
  };

  const busy = status === 'checking';
  return (
    <AiDialogShell title={t('editorAi.grammar.title')} testId="grammar-check-dialog" busy={busy} onClose={onClose}>
      <ScenarioSkillPicker scenarioId="grammar-check" skill={skill} disabled={busy} />
      <label className="grid gap-1">
        <span className="text-xs font-medium">{t('editorAi.grammar.scope')}</span>
        <select className={fieldClass} value={scope} disabled={busy} onChange={(event) => setScope(event.target.value as GrammarScope)} data-testid="grammar-scope">
          <option value="all">{t('editorAi.grammar.scopeAll')}</option>
          <option value="current">{t('editorAi.grammar.scopeCurrent')}</option>
        </select>
      </label>
      <div>
        <button type="button" className={primaryButtonClass} disabled={busy} onClick={() => void run()} data-testid="grammar-start">
          {status === 'completed' || status === 'error' ? t('editorAi.common.retry') : t('editorAi.grammar.start')}
        </button>
      </div>
      {status !== 'idle' && <AiTaskProgress steps={tracker.steps} stream={tracker.stream} error={tracker.error} />}
      {status === 'error' && failure && <AnswerFailureNote failure={failure} prose={readable} />}
      {status === 'completed' && (
        <div className="grid gap-2" data-testid="grammar-result">
          {readable && <p className="whitespace-pre-wrap">{readable}</p>}
          {issues.length === 0 && <p className="text-emerald-600">{t('editorAi.grammar.noIssues')}</p>}
          {issues.map((issue, index) => (
            <div key={index} className="rounded-lg border border-vq-line p-2" data-testid="grammar-issue" data-state={proposals.stateOf(index)}>
              <div className="mb-1 flex gap-2 text-xs">
                <span className="rounded bg-zinc-100 px-1.5 dark:bg-zinc-800">{t(`editorAi.grammar.types.${issue.type}`)}</span>
                <span className="text-zinc-500">{issue.sectionTitle}</span>
              </div>
              <p className="line-through decoration-zinc-400">{issue.original}</p>
              <p>{issue.suggestion}</p>
              <ProposalActions state={proposals.stateOf(index)} canApply={holdsResume} onApply={() => apply(index)} onReject={() => proposals.reject(index)} />
            </div>
          ))}
        </div>
      )}
    </AiDialogShell>
  );
}

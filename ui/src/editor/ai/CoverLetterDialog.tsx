// The cover letter dialog: company, position and description in, a streamed letter out, with
// its title and body editable, copied or saved as a text file.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { splitCoverLetter } from '../../desktop/aiAnswers';
import { makeRequestId } from '../../desktop/aiStream';
import { saveAiAnalysisRecord } from '../../desktop/client';
import { useScreenSignal } from '../../desktop/screenSignal';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { downloadBlob } from '../../desktop/utilities';
import { cn } from '../../lib/cn';
import { resumeContextJson } from '../../profile/profileSections';
import { useCurrentResumeStore } from '../currentResumeStore';
import { AiDialogShell, fieldClass, primaryButtonClass, secondaryButtonClass } from './AiDialogShell';
import { runPreparedPrompt } from './aiRun';
import { coverLetterContext, coverLetterFileName, coverLetterPrompt, coverLetterReady, coverLetterRecord, coverLetterSystemPrompt, type CoverLetterInputs } from './coverLetter';
import { ScenarioSkillPicker, useScenarioSkill } from '../../skills/scenarioSkill';

type Status = 'form' | 'generating' | 'done' | 'error';

const COPIED_MS = 2000;

export function CoverLetterDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const tracker = useGenerationSteps();
  const screenSignal = useScreenSignal();
  const skill = useScenarioSkill('cover-letter');
  const [inputs, setInputs] = useState<CoverLetterInputs>({ company: '', jobTitle: '', jobDescription: '' });
  const [status, setStatus] = useState<Status>('form');
  const [title, setTitle] = useState('');
  const [body, setBody] = useState('');
  const [copied, setCopied] = useState(false);

  const field = (key: keyof CoverLetterInputs) => ({
    value: inputs[key],
    onChange: (event: { target: { value: string } }) => setInputs((current) => ({ ...current, [key]: event.target.value })),
  });

  const run = async () => {
    const resume = useCurrentResumeStore.getState().currentResume;
    if (!resume || !coverLetterReady(inputs)) return;
    tracker.reset();
    setStatus('generating');
    const steps = { prepare: t('editorAi.cover.prepare'), modelId: 'generate', model: t('editorAi.cover.generating') };
    const answer = await runPreparedPrompt(
      tracker,
      steps,
      () => ({
        scenario: 'cover-letter',
        requestId: makeRequestId('cover-letter'),
        systemPrompt: skill.systemPrompt() ?? coverLetterSystemPrompt(resume.language),
        prompt: coverLetterPrompt(inputs, resumeContextJson(coverLetterContext(resume))),
      }),
      t('editorAi.common.failed'),
      screenSignal(),
    );
    if (answer === null) {
      setStatus('error');
      return;
    }
    const letter = splitCoverLetter(answer);
    setTitle(letter.title);
    setBody(letter.content);
    setStatus('done');
    saveAiAnalysisRecord(coverLetterRecord(resume.id, inputs, letter)).catch((error: unknown) => console.error('Failed to save cover letter record:', error));
  };

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(body);
    } catch (error) {
      console.error('Failed to copy the cover letter:', error);
      return;
    }
    setCopied(true);
    window.setTimeout(() => setCopied(false), COPIED_MS);
  };

  const busy = status === 'generating';
  const showForm = status === 'form' || status === 'error';
  return (
    <AiDialogShell title={t('editorAi.cover.title')} testId="cover-letter-dialog" busy={busy} onClose={onClose}>
      {showForm && (
        <>
          <ScenarioSkillPicker scenarioId="cover-letter" skill={skill} />
          <div className="grid grid-cols-2 gap-2">
            <label className="grid gap-1">
              <span className="text-xs font-medium">{t('editorAi.cover.company')}</span>
              <input className={fieldClass} {...field('company')} data-testid="cover-company" />
            </label>
            <label className="grid gap-1">
              <span className="text-xs font-medium">{t('editorAi.cover.jobTitle')}</span>
              <input className={fieldClass} {...field('jobTitle')} data-testid="cover-job-title" />
            </label>
          </div>
          <label className="grid gap-1">
            <span className="text-xs font-medium">{t('editorAi.cover.jobDescription')}</span>
            <textarea className={cn(fieldClass, 'min-h-28')} {...field('jobDescription')} data-testid="cover-description" />
          </label>
          {!coverLetterReady(inputs) && <p className="text-xs text-zinc-500">{t('editorAi.cover.required')}</p>}
          <div>
            <button type="button" className={primaryButtonClass} disabled={!coverLetterReady(inputs)} onClick={() => void run()} data-testid="cover-generate">
              {t('editorAi.cover.generate')}
            </button>
          </div>
        </>
      )}
      {status !== 'form' && status !== 'done' && <AiTaskProgress steps={tracker.steps} stream={tracker.stream} error={tracker.error} />}
      {status === 'done' && (
        <div className="grid gap-2" data-testid="cover-letter-result">
          <label className="grid gap-1">
            <span className="text-xs font-medium">{t('editorAi.cover.letterTitle')}</span>
            <input className={fieldClass} value={title} onChange={(event) => setTitle(event.target.value)} data-testid="cover-letter-title" />
          </label>
          <label className="grid gap-1">
            <span className="text-xs font-medium">{t('editorAi.cover.letterBody')}</span>
            <textarea className={cn(fieldClass, 'min-h-64')} value={body} onChange={(event) => setBody(event.target.value)} data-testid="cover-letter-body" />
          </label>
          <div className="flex gap-2">
            <button type="button" className={secondaryButtonClass} onClick={() => void copy()}>
              {copied ? t('editorAi.common.copied') : t('editorAi.common.copy')}
            </button>
            <button type="button" className={secondaryButtonClass} onClick={() => downloadBlob(new Blob([body], { type: 'text/plain;charset=utf-8' }), coverLetterFileName(title))}>
              {t('editorAi.cover.save')}
            </button>
            <button type="button" className={primaryButtonClass} onClick={() => setStatus('form')}>
              {t('editorAi.cover.regenerate')}
            </button>
          </div>
        </div>
      )}
    </AiDialogShell>
  );
}

// The translation dialog: every section translated in turn (a failed one keeps its text), a
// preview, then either this resume overwritten or a translated copy opened.
import { useNavigate } from '@tanstack/react-router';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { makeRequestId, OUTPUT_LANGUAGES } from '../../desktop/aiStream';
import { duplicateDocument, saveDocument } from '../../desktop/client';
import { useScreenSignal } from '../../desktop/screenSignal';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { toResume, type DocumentRecord, type Resume } from '../../records/document';
import { useCurrentResumeStore } from '../currentResumeStore';
import { loadEditorResume } from '../loadResume';
import { buildSaveInput } from '../saveRequest';
import { AiDialogShell, fieldClass, primaryButtonClass } from './AiDialogShell';
import { failureText, streamDialogPrompt } from './aiRun';
import { ScenarioSkillPicker, useScenarioSkill } from '../../skills/scenarioSkill';
import {
  canStartTranslation,
  copyWithTranslations,
  defaultLanguages,
  languageLabel,
  overwriteWithTranslations,
  previewContent,
  previewValues,
  readTranslation,
  sectionsInOrder,
  translationPrompt,
  translationSystemPrompt,
  type ApplyMode,
  type SectionTranslation,
} from './translation';

type Status = 'idle' | 'translating' | 'completed' | 'error' | 'applying';

async function saveResume(resume: Resume): Promise<void> {
  await saveDocument(buildSaveInput(resume, resume.sections) as unknown as Record<string, unknown>);
}

export function TranslateDialog({ resumeId, onClose }: { resumeId: string; onClose(): void }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const tracker = useGenerationSteps();
  const screenSignal = useScreenSignal();
  const skill = useScenarioSkill('translate');
  const initial = defaultLanguages(useCurrentResumeStore.getState().currentResume?.language ?? '');
  const [source, setSource] = useState(initial.source);
  const [target, setTarget] = useState(initial.target);
  const [mode, setMode] = useState<ApplyMode>('overwrite');
  const [status, setStatus] = useState<Status>('idle');
  const [translations, setTranslations] = useState<SectionTranslation[]>([]);
  const [failedCount, setFailedCount] = useState(0);
  const [message, setMessage] = useState('');
  const [current, setCurrent] = useState('');

  const languageOptions = OUTPUT_LANGUAGES.some((language) => language.code === source) ? OUTPUT_LANGUAGES : [{ code: source, label: source }, ...OUTPUT_LANGUAGES];

  const run = async () => {
    const resume = useCurrentResumeStore.getState().currentResume;
    if (!resume || !canStartTranslation(source, target)) return;
    tracker.reset();
    setStatus('translating');
    setTranslations([]);
    setMessage('');
    const ordered = sectionsInOrder(resume.sections);
    const systemPrompt = skill.systemPrompt() ?? translationSystemPrompt(languageLabel(source), languageLabel(target));
    const done: SectionTranslation[] = [];
    let failures = 0;
    tracker.setProgress(0, ordered.length);
    for (const [position, section] of ordered.entries()) {
      if (screenSignal().aborted) return;
      const stepId = `translate-section-${section.id}`;
      setCurrent(section.title);
      tracker.startStep(stepId, section.title);
      try {
        const answer = await streamDialogPrompt({ scenario: 'translate', requestId: makeRequestId('translate'), systemPrompt, prompt: translationPrompt(section) }, tracker.handleStreamEvent, screenSignal());
        done.push(readTranslation(section, answer));
        tracker.completeStep(stepId);
      } catch (error) {
        failures += 1;
        tracker.failStep(stepId, failureText(error, t('editorAi.common.failed')));
      }
      tracker.setProgress(position + 1, ordered.length);
    }
    setTranslations(done);
    setFailedCount(failures);
    if (done.length === 0) {
      setMessage(t('editorAi.translate.noneTranslated'));
      setStatus('error');
      return;
    }
    setMessage(failures > 0 ? t('editorAi.translate.someFailed', { count: failures }) : '');
    setStatus('completed');
  };

  const apply = async () => {
    const store = useCurrentResumeStore.getState();
    const resume = store.currentResume;
    if (!resume || resume.id !== resumeId) return;
    setStatus('applying');
    tracker.startStep('apply-translation', t('editorAi.translate.applyStep'));
    try {
      // Whatever the editor still holds goes out first, so that neither a late auto-save nor
      // the duplicate works from older content.
      if (store.isDirty) await store.forceSave();
      if (mode === 'overwrite') {
        const overwritten = overwriteWithTranslations(resume, store.sections, translations, target);
        await saveResume(overwritten);
        const load = await loadEditorResume(resume.id);
        tracker.completeStep('apply-translation');
        useCurrentResumeStore.getState().setResume(load.kind === 'stored' ? load.resume : overwritten);
        onClose();
      } else {
        const copy = toResume((await duplicateDocument(resume.id)) as DocumentRecord);
        const translated = copyWithTranslations(copy, store.sections, translations, target);
        await saveResume(translated);
        tracker.completeStep('apply-translation');
        onClose();
        void navigate({ to: '/editor/$id', params: { id: translated.id } });
      }
    } catch (error) {
      tracker.failStep('apply-translation', failureText(error, t('editorAi.common.failed')));
      setStatus('completed');
    }
  };

  const busy = status === 'translating' || status === 'applying';
  const same = !canStartTranslation(source, target);
  return (
    <AiDialogShell title={t('editorAi.translate.title')} testId="translate-dialog" busy={busy} onClose={onClose}>
      <ScenarioSkillPicker scenarioId="translate" skill={skill} disabled={busy} />
      <div className="grid grid-cols-2 gap-2">
        <label className="grid gap-1">
          <span className="text-xs font-medium">{t('editorAi.translate.source')}</span>
          <select className={fieldClass} value={source} disabled={busy} onChange={(event) => setSource(event.target.value)} data-testid="translate-source">
            {languageOptions.map((language) => (
              <option key={language.code} value={language.code}>
                {language.label}
              </option>
            ))}
          </select>
        </label>
        <label className="grid gap-1">
          <span className="text-xs font-medium">{t('editorAi.translate.target')}</span>
          <select className={fieldClass} value={target} disabled={busy} onChange={(event) => setTarget(event.target.value)} data-testid="translate-target">
            {OUTPUT_LANGUAGES.map((language) => (
              <option key={language.code} value={language.code}>
                {language.label}
              </option>
            ))}
          </select>
        </label>
      </div>
      <fieldset className="flex gap-4 text-sm" disabled={busy}>
        <legend className="mb-1 text-xs font-medium">{t('editorAi.translate.mode')}</legend>
        {(['overwrite', 'copy'] as const).map((entry) => (
          <label key={entry} className="inline-flex items-center gap-1">
            <input type="radio" name="translate-mode" value={entry} checked={mode === entry} onChange={() => setMode(entry)} />
            {t(entry === 'overwrite' ? 'editorAi.translate.modeOverwrite' : 'editorAi.translate.modeCopy')}
          </label>
        ))}
      </fieldset>
      {same && (
        <p className="text-xs text-red-600" data-testid="translate-same">
          {t('editorAi.translate.sameLanguage')}
        </p>
      )}
      <div>
        <button type="button" className={primaryButtonClass} disabled={busy || same} onClick={() => void run()} data-testid="translate-start">
          {status === 'idle' ? t('editorAi.translate.start') : t('editorAi.common.retry')}
        </button>
      </div>
      {status === 'translating' && tracker.progress && (
        <p className="text-xs text-zinc-500" data-testid="translate-progress">
          {t('editorAi.translate.progress', { completed: tracker.progress.completed, total: tracker.progress.total, title: current })}
        </p>
      )}
      {status !== 'idle' && <AiTaskProgress steps={tracker.steps} stream={tracker.stream} progress={tracker.progress} error={tracker.error} />}
      {message && (
        <p role="status" className={status === 'error' ? 'text-red-600' : 'text-amber-600'} data-testid="translate-message" data-failed={failedCount}>
          {message}
        </p>
      )}
      {translations.length > 0 && (
        <div className="grid gap-2" data-testid="translate-preview">
          <div className="text-xs font-medium">{t('editorAi.translate.preview')}</div>
          {translations.map((translation) => (
            <div key={translation.sourceSectionId} className="rounded-lg border border-vq-line p-2" data-testid="translate-preview-section">
              <div className="text-xs font-medium">
                {translation.title} <span className="text-zinc-500">· {translation.sectionType}</span>
              </div>
              <ul className="list-disc pl-5 text-xs">
                {previewValues(previewContent(translation)).map((value, index) => (
                  <li key={index} className="truncate">
                    {value}
                  </li>
                ))}
              </ul>
            </div>
          ))}
          <div>
            <button type="button" className={primaryButtonClass} disabled={busy} onClick={() => void apply()} data-testid="translate-apply">
              {t('editorAi.translate.apply')}
            </button>
          </div>
        </div>
      )}
    </AiDialogShell>
  );
}

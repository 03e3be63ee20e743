// The AI resume generation dialog: target, options, template and skill; it starts one background
// generation task and closes.
import { useNavigate } from '@tanstack/react-router';
import { Loader2 } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ModalDialog } from '../../components/ModalDialog';
import { getCareerProfile, jobsGetJob, jobsListLibrary } from '../../desktop/client';
import { sectionLabel } from '../../editor/newSection';
import { buildJobContext, type JobContext } from '../../jobs/postingParse';
import type { JobPosting } from '../../jobs/records';
import { errorText } from '../../lib/errorText';
import { cn } from '../../lib/cn';
import { isCareerProfileEmpty } from '../../profile/profileSections';
import type { CareerProfile } from '../../records/careerProfile';
import { ScenarioSkillPicker, useScenarioSkill } from '../../skills/scenarioSkill';
import { TemplateChoiceButton } from '../../views/gallery/TemplateChoiceButton';
import { buildSampleResume } from '../../views/gallery/sampleResume';
import { templateCategories } from '../../views/gallery/templateCategories';
import { GENERATION_SCENARIO } from '../generation/generatedResume';
import {
  buildGenerationRequest,
  canGenerate,
  effectiveMode,
  factSource,
  lockChoices,
  PERSONAL_INFO_KEY,
  type DialogForm,
  type GenerationMode,
} from './generateDialogModel';
import type { GenerationLabels } from './generationEngine';
import { startGenerationTask } from './generationTasks';

export interface AiGenerateDialogProps {
  open: boolean;
  onClose(): void;
  // A job the dialog opens with, when started from a posting.
  jobId?: string | null;
}

type Load<T> = { state: 'loading' } | { state: 'ready'; value: T } | { state: 'failed' };

const field = 'mt-1 w-full rounded-md border border-vq-line bg-transparent px-3 py-1.5 text-sm';
const THUMB_SCALE = 0.14;

export function useGenerationLabels(): GenerationLabels {
  const { t } = useTranslation();
  return {
    prepare: t('aiTasks.steps.prepare'),
    model: t('aiTasks.steps.model'),
    validate: t('aiTasks.steps.validate'),
    fit: t('aiTasks.steps.fit'),
    save: t('aiTasks.steps.save'),
  };
}

function TemplateChoice({ chosen, onChoose }: { chosen: string; onChoose(id: string): void }) {
  const { t } = useTranslation();
  const [categoryId, setCategoryId] = useState(() => (templateCategories.find((category) => category.templates.includes(chosen)) ?? templateCategories[0]).id);
  const category = templateCategories.find((entry) => entry.id === categoryId) ?? templateCategories[0];
  const samples = useMemo(() => new Map(category.templates.map((id) => [id, buildSampleResume(id)] as const)), [category]);
  return (
    <div data-testid="generate-template-choice">
      <div role="tablist" className="flex flex-wrap gap-1.5">
        {templateCategories.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="tab"
            aria-selected={entry.id === category.id}
            onClick={() => setCategoryId(entry.id)}
            className={cn('rounded-full border px-2.5 py-0.5 text-xs', entry.id === category.id ? 'border-vq-primary bg-vq-primary-soft text-vq-primary-text' : 'border-vq-line text-zinc-600 dark:text-zinc-300')}
          >
            {t(entry.titleKey)}
          </button>
        ))}
      </div>
      <div className="mt-2 flex gap-2 overflow-x-auto pb-1">
        {category.templates.map((id) => (
          <TemplateChoiceButton
            key={id}
            id={id}
            chosen={id === chosen}
            sample={samples.get(id) ?? null}
            onChoose={onChoose}
            className="shrink-0 rounded-md"
            previewClassName=""
            previewStyle={{ width: 794 * THUMB_SCALE, height: 1123 * THUMB_SCALE }}
            nameClassName="px-1.5 py-0.5 text-[11px]"
            nameStyle={{ width: 794 * THUMB_SCALE }}
          />
        ))}
      </div>
    </div>
  );
}

function DialogBody({ onClose, presetJobId }: { onClose(): void; presetJobId: string | null }) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const labels = useGenerationLabels();
  const [profile, setProfile] = useState<Load<CareerProfile | null>>({ state: 'loading' });
  const [library, setLibrary] = useState<Load<JobPosting[]>>({ state: 'loading' });
  const [job, setJob] = useState<Load<JobContext> | null>(null);
  const [form, setForm] = useState<DialogForm>(() => ({
    jobId: presetJobId,
    aiAuthored: false,
    mode: 'incremental',
    lockedKeys: new Set([PERSONAL_INFO_KEY]),
    template: 'modern',
    jobTitle: '',
    yearsOfExperience: '',
    skills: '',
    industry: '',
    language: i18n.language.startsWith('zh') ? 'zh' : 'en',
  }));
  const [submitting, setSubmitting] = useState(false);
  const [startError, setStartError] = useState('');
  const skill = useScenarioSkill(GENERATION_SCENARIO);
  const update = (patch: Partial<DialogForm>) => setForm((current) => ({ ...current, ...patch }));

  useEffect(() => {
    let live = true;
    getCareerProfile().then(
      (value) => live && setProfile({ state: 'ready', value: (value as CareerProfile | null) ?? null }),
      () => live && setProfile({ state: 'failed' }),
    );
    jobsListLibrary({ limit: 200 }).then(
      (answer) => live && setLibrary({ state: 'ready', value: (answer.items ?? []) as JobPosting[] }),
      () => live && setLibrary({ state: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!form.jobId) {
      setJob(null);
      return undefined;
    }
    let live = true;
    setJob({ state: 'loading' });
    jobsGetJob(form.jobId).then(
      (posting) => live && setJob(posting ? { state: 'ready', value: buildJobContext(posting as JobPosting) } : { state: 'failed' }),
      () => live && setJob({ state: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, [form.jobId]);

  const profileValue = profile.state === 'ready' ? profile.value : null;
  const profileEmpty = isCareerProfileEmpty(profileValue);
  const hasJob = Boolean(form.jobId);
  const jobContext = job?.state === 'ready' ? job.value : null;
  const data = { profile: profileValue, profileLoaded: profile.state === 'ready', jobContext, submitting };
  const mode = effectiveMode(form.mode, { aiAuthored: form.aiAuthored, hasJob, profileEmpty });
  const plainTarget = !form.aiAuthored && !hasJob;
  const skillShown = plainTarget && mode === 'full';
  const source = factSource(jobContext);
  const allowed = canGenerate(form, data);

  const toggleLock = (key: string) => {
    const next = new Set(form.lockedKeys);
    if (next.has(key)) next.delete(key);
    else next.add(key);
    update({ lockedKeys: next });
  };

  const generate = () => {
    setSubmitting(true);
    setStartError('');
    try {
      const systemPrompt = (skillShown && skill.systemPrompt()) || undefined;
      startGenerationTask(buildGenerationRequest(form, data, labels, systemPrompt));
      onClose();
    } catch (failure) {
      console.error('Failed to prepare resume generation:', failure);
      setStartError(errorText(failure) || t('aiTasks.generationFailed'));
      setSubmitting(false);
    }
  };

  return (
    <ModalDialog title={t('aiTasks.dialog.title')} onClose={onClose} layer="z-50" testId="ai-generate-dialog" className="dialog-content--xl">
      <div className="dialog-body max-h-[70vh] space-y-4 overflow-y-auto">
        {profile.state === 'loading' && <p className="text-sm text-zinc-500">{t('aiTasks.dialog.profileLoading')}</p>}
        {profile.state === 'failed' && (
          <p role="alert" className="text-sm text-red-600">
            {t('aiTasks.dialog.profileFailed')}
          </p>
        )}

        <label className="block text-sm font-medium">
          {t('aiTasks.dialog.targetJob')}
          <select className={field} value={form.jobId ?? ''} onChange={(event) => update({ jobId: event.target.value || null })} data-testid="generate-job">
            <option value="">{t('aiTasks.dialog.noJob')}</option>
            {form.jobId && !(library.state === 'ready' && library.value.some((posting) => posting.id === form.jobId)) && <option value={form.jobId}>{jobContext?.title || form.jobId}</option>}
            {library.state === 'ready' &&
              library.value.map((posting) => (
                <option key={posting.id} value={posting.id}>
                  {[posting.title, posting.company].filter(Boolean).join(' · ')}
                </option>
              ))}
          </select>
        </label>
        {library.state === 'failed' && <p className="text-xs text-red-600">{t('aiTasks.batch.loadJobsFailed')}</p>}
        {job?.state === 'loading' && <p className="text-xs text-zinc-500">{t('aiTasks.dialog.jobLoading')}</p>}
        {job?.state === 'failed' && (
          <p role="alert" className="text-xs text-red-600">
            {t('aiTasks.dialog.jobFailed')}
          </p>
        )}
        {job?.state === 'ready' &&
          (source ? (
            <p className="text-xs text-zinc-500" data-testid="generate-fact-source">
              {t('aiTasks.dialog.factSourceLead')}
              {t(`aiTasks.dialog.factSource.${source}`)}
            </p>
          ) : (
            <div role="alert" className="flex items-center gap-3 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800 dark:border-amber-900/60 dark:bg-amber-950/40 dark:text-amber-200" data-testid="generate-no-context">
              <span className="flex-1">{t('aiTasks.dialog.noUsableContext')}</span>
              <button
                type="button"
                className="font-medium underline"
                onClick={() => {
                  onClose();
                  void navigate({ to: '/jobs', search: { tab: 'library' } });
                }}
              >
                {t('aiTasks.dialog.openJobDetails')}
              </button>
            </div>
          ))}
        {hasJob && !form.aiAuthored && profile.state === 'ready' && profileEmpty && <p className="text-xs text-amber-700 dark:text-amber-300">{t('aiTasks.dialog.emptyProfileForJob')}</p>}

        <label className="flex items-start gap-2 text-sm">
          <input type="checkbox" className="mt-1" checked={form.aiAuthored} onChange={(event) => update({ aiAuthored: event.target.checked })} data-testid="generate-authored" />
          <span>
            <span className="font-medium">{t('aiTasks.dialog.aiAuthored')}</span>
            <span className="block text-xs text-zinc-500">{t('aiTasks.dialog.aiAuthoredHint')}</span>
          </span>
        </label>

        {plainTarget && (
          <div>
            <div className="text-sm font-medium">{t('aiTasks.dialog.mode')}</div>
            <div className="mt-1 grid grid-cols-2 gap-2" role="radiogroup">
              {(['incremental', 'full'] as GenerationMode[]).map((choice) => (
                <button
                  key={choice}
                  type="button"
                  role="radio"
                  aria-checked={mode === choice}
                  disabled={choice === 'incremental' && profileEmpty}
                  onClick={() => update({ mode: choice })}
                  className={cn('rounded-md border px-3 py-2 text-left text-sm disabled:cursor-not-allowed disabled:opacity-50', mode === choice ? 'border-vq-primary bg-vq-primary-soft' : 'border-vq-line')}
                  data-testid={`generate-mode-${choice}`}
                >
                  <span className="block font-medium">{t(`aiTasks.dialog.modes.${choice}`)}</span>
                  <span className="block text-xs text-zinc-500">{t(`aiTasks.dialog.modes.${choice}Hint`)}</span>
                </button>
              ))}
            </div>
          </div>
        )}

        {plainTarget && mode === 'full' && !profileEmpty && (
          <fieldset className="rounded-md border border-vq-line p-3" data-testid="generate-locks">
            <legend className="px-1 text-sm font-medium">{t('aiTasks.dialog.locks')}</legend>
            <div className="flex flex-wrap gap-x-4 gap-y-1.5">
              {lockChoices(profileValue, t('aiTasks.dialog.customModule')).map((choice) => (
                <label key={choice.key} className="flex items-center gap-1.5 text-sm">
                  <input type="checkbox" checked={choice.fixed || form.lockedKeys.has(choice.key)} disabled={choice.fixed} onChange={() => toggleLock(choice.key)} />
                  {choice.label ?? sectionLabel(choice.sectionType, t)}
                  {choice.fixed && <span className="text-xs text-zinc-500">{t('aiTasks.dialog.alwaysKept')}</span>}
                </label>
              ))}
            </div>
          </fieldset>
        )}

        <div>
          <div className="mb-1 text-sm font-medium">{t('aiTasks.dialog.template')}</div>
          <TemplateChoice chosen={form.template} onChoose={(template) => update({ template })} />
        </div>

        {skillShown && (
          <div data-testid="generate-skill">
            <ScenarioSkillPicker scenarioId={GENERATION_SCENARIO} skill={skill} />
          </div>
        )}

        <div className="grid grid-cols-2 gap-3">
          {!hasJob && (
            <label className="block text-sm font-medium">
              {t('aiTasks.dialog.jobTitle')}
              <input className={field} value={form.jobTitle} placeholder={t('aiTasks.dialog.jobTitlePlaceholder')} onChange={(event) => update({ jobTitle: event.target.value })} data-testid="generate-job-title" />
            </label>
          )}
          {plainTarget && (
            <label className="block text-sm font-medium">
              {t('aiTasks.dialog.years')}
              <input className={field} value={form.yearsOfExperience} onChange={(event) => update({ yearsOfExperience: event.target.value })} data-testid="generate-years" />
            </label>
          )}
          <label className="block text-sm font-medium">
            {t('aiTasks.dialog.skills')}
            <input className={field} value={form.skills} placeholder={t('aiTasks.dialog.skillsPlaceholder')} onChange={(event) => update({ skills: event.target.value })} data-testid="generate-skills" />
          </label>
          {!hasJob && (
            <label className="block text-sm font-medium">
              {t('aiTasks.dialog.industry')}
              <input className={field} value={form.industry} onChange={(event) => update({ industry: event.target.value })} data-testid="generate-industry" />
            </label>
          )}
          <label className="block text-sm font-medium">
            {t('aiTasks.dialog.language')}
            <select className={field} value={form.language} onChange={(event) => update({ language: event.target.value })} data-testid="generate-language">
              <option value="en">English</option>
              <option value="zh">中文</option>
            </select>
          </label>
        </div>
        {startError && (
          <p role="alert" className="text-sm text-red-600">
            {startError}
          </p>
        )}
      </div>
      <div className="dialog-footer">
        <button type="button" onClick={onClose} className="rounded-md border border-vq-line px-3 py-1.5 text-sm">
          {t('aiTasks.dialog.cancel')}
        </button>
        <button type="button" onClick={generate} disabled={!allowed} className="inline-flex items-center gap-1.5 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-60" data-testid="generate-submit">
          {submitting && <Loader2 className="size-4 animate-spin" />}
          {t('aiTasks.dialog.generate')}
        </button>
      </div>
    </ModalDialog>
  );
}

export function AiGenerateDialog({ open, onClose, jobId = null }: AiGenerateDialogProps) {
  return open ? <DialogBody onClose={onClose} presetJobId={jobId} /> : null;
}

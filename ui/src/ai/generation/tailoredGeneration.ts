// Tailored resume generation: the job and the profile become a plan of scored facts, the model
// chooses and rewrites offered facts, and the program assembles and fits the resume itself.
import { getRelayAiSettings, runAiPromptStream, type AiStreamEvent } from '../../desktop/aiStream';
import { answerValue, type AnswerExpectation } from '../modelAnswer';
import { hasUsableJobContext, type JobContext } from '../../jobs/postingParse';
import { fitGeneratedResume } from '../../print/acceptance/fitGeneratedResume';
import type { CareerProfile } from '../../records/careerProfile';
import { defaultThemeJson, GENERATION_SCENARIO, isChineseLanguage, resumeTitleFor, rethrowAbort, type GeneratedResume, type LockedSection } from './generatedResume';
import { readTailoringAnswer, type TailoringChoices } from './tailoringAnswer';
import { layoutLadder } from './tailoringLayout';
import { buildTailoringPlan, offeredFacts, type Fact, type ManualTarget, type TailoringPlan } from './tailoringPlan';
import { TAILORING_SYSTEM_PROMPT, tailoringPrompt } from './tailoringPrompt';

export type TailoringProgress = 'prompting' | 'validating' | 'fitting';

export interface TailoredGenerationInput {
  job: JobContext | null;
  // A typed title (and industry), used only with AI authorship and without a job.
  manualTarget?: ManualTarget | null;
  profile: CareerProfile | null;
  lockedSections: LockedSection[];
  skills: string[];
  language: string;
  template?: string;
  aiAuthored: boolean;
  requestId: string;
  signal?: AbortSignal;
  onProgress?: (stage: TailoringProgress, event?: AiStreamEvent) => void;
}

// The model's part is to choose and rewrite offered facts: an answer that chose none of them
// gave the resume nothing, and the plan's own ranking alone is no tailored resume.
export function tailoringAnswer(plan: TailoringPlan, offered: readonly Fact[]): AnswerExpectation<TailoringChoices> {
  return {
    container: 'object',
    read(value) {
      const choices = readTailoringAnswer(value, plan, offered);
      const chose = choices.focus.length + choices.proposals.length + choices.rewrites.size + choices.entryChoices.size + choices.sectionOrder.length;
      return chose > 0 ? choices : null;
    },
  };
}

function missingJobError(language: string): Error {
  return new Error(
    isChineseLanguage(language)
      ? '此岗位缺少可用职责和要求。请在岗位详情补录公告正文后再生成。'
      : 'Add the job description in the job details before generating a tailored resume.',
  );
}

export async function generateTailoredResume(input: TailoredGenerationInput): Promise<GeneratedResume> {
  const { signal, language } = input;
  signal?.throwIfAborted();
  const manualTarget = !input.job && input.aiAuthored && input.manualTarget?.title.trim() ? input.manualTarget : null;
  if (input.job ? !hasUsableJobContext(input.job) : !manualTarget) throw missingJobError(language);

  const plan = buildTailoringPlan({
    job: input.job,
    manualTarget,
    profile: input.profile,
    lockedSections: input.lockedSections,
    skills: input.skills,
    language,
    aiAuthored: input.aiAuthored,
  });
  const offered = offeredFacts(plan);
  const runtime = await getRelayAiSettings();
  signal?.throwIfAborted();
  input.onProgress?.('prompting');
  const answer = await runAiPromptStream(
    {
      provider: runtime.provider,
      model: runtime.model,
      prompt: tailoringPrompt(plan, offered),
      systemPrompt: TAILORING_SYSTEM_PROMPT,
      maxTokens: input.aiAuthored ? 4096 : 3000,
      scenario: GENERATION_SCENARIO,
      requestId: input.requestId,
    },
    { signal, onEvent: (event) => input.onProgress?.('prompting', event) },
  ).catch(rethrowAbort(signal));
  signal?.throwIfAborted();
  input.onProgress?.('validating');
  const choices = answerValue(answer, tailoringAnswer(plan, offered));
  const ladder = layoutLadder(plan, choices);
  signal?.throwIfAborted();
  input.onProgress?.('fitting');
  const company = plan.job.company.trim();
  const document: GeneratedResume = {
    title: `${resumeTitleFor(plan.job.title, language)}${company ? ` · ${company}` : ''}`,
    template: input.template || 'modern',
    language,
    targetJobTitle: plan.job.title,
    targetCompany: company || null,
    themeJson: defaultThemeJson(),
    sections: ladder.base,
  };
  const fitted = await fitGeneratedResume(
    document,
    { keywords: ladder.keywords, lockedIndices: ladder.lockedIndices, aiAuthored: input.aiAuthored },
    ladder.expansions,
    ladder.requiredTexts,
    signal,
  );
  signal?.throwIfAborted();
  return { ...document, ...fitted, targetJobTitle: document.targetJobTitle, targetCompany: document.targetCompany };
}

// Starter and incremental resume generation: one relay call, then the program assembles the
// resume from the saved profile and fits it to one A4 page.
import { getRelayAiSettings, runAiPromptStream, type AiStreamEvent } from '../../desktop/aiStream';
import { fitDocumentToOnePage } from '../../print/fitting/fitDocuments';
import { jobKeywords } from '../../print/budget/relevance';
import type { CareerProfile } from '../../records/careerProfile';
import { careerProfileToSections } from '../../profile/profileSections';
import { readModelAnswer, UnreadableAnswerError, type AnswerExpectation } from '../modelAnswer';
import { assembleStarterResume, fullAnswerDigest, incrementalAnswerDigest, type AnswerDigest } from './assembleStarterResume';
import { GENERATION_SCENARIO, rethrowAbort, type GeneratedResume, type LockedSection, type ResumeGenerationRequest } from './generatedResume';
import { fullModePrompt, incrementalModePrompt } from './starterPrompts';

export interface GenerationCallOptions {
  requestId: string;
  signal?: AbortSignal;
  onEvent?: (event: AiStreamEvent) => void;
}

const LISTED_KINDS = new Set(['work_experience', 'education', 'projects', 'certifications']);

// Incremental mode has something to build on only when the profile holds a summary, skills or
// listed experience.
export function hasIncrementalContent(profile: CareerProfile | null | undefined): boolean {
  if (!profile) return false;
  return careerProfileToSections(profile, () => '').some(
    (section) => section.sectionType === 'summary' || section.sectionType === 'skills' || LISTED_KINDS.has(section.sectionType),
  );
}

// What a cut-off answer did not give: the parts the assembly takes from it that are missing, and
// always whatever came after the cut.
export type UnreadPart = 'summary' | 'skills' | 'rest';

// A resume built from a cut-off answer names what it lacks; the task shows that before saving.
export type StarterGeneration = GeneratedResume & { unreadParts?: UnreadPart[] };

function unreadParts(digest: AnswerDigest): UnreadPart[] {
  return [...(digest.summary.trim() === '' ? (['summary'] as const) : []), ...(digest.skills.length === 0 ? (['skills'] as const) : []), 'rest'];
}

export async function generateStarterResume(request: ResumeGenerationRequest, options: GenerationCallOptions): Promise<StarterGeneration> {
  const { signal } = options;
  signal?.throwIfAborted();
  const incremental = request.mode === 'incremental' && hasIncrementalContent(request.profile);
  const prompt = incremental ? incrementalModePrompt(request) : fullModePrompt(request);
  const runtime = await getRelayAiSettings();
  const answer = await runAiPromptStream(
    {
      provider: runtime.provider,
      model: runtime.model,
      prompt: prompt.prompt,
      systemPrompt: prompt.systemPrompt,
      requestId: options.requestId,
      scenario: GENERATION_SCENARIO,
      ...(prompt.maxTokens === undefined ? {} : { maxTokens: prompt.maxTokens }),
    },
    { signal, onEvent: options.onEvent },
  ).catch(rethrowAbort(signal));
  signal?.throwIfAborted();
  const reading = readModelAnswer(answer, starterAnswer(incremental));
  if (!reading.ok) throw new UnreadableAnswerError(reading.failure);
  const resume = assembleStarterResume(request, reading.value);
  return reading.cutOff ? { ...resume, unreadParts: unreadParts(reading.value) } : resume;
}

// The model gives the summary and the order of the skills; an answer with neither gave nothing.
export function starterAnswer(incremental: boolean): AnswerExpectation<AnswerDigest> {
  return {
    container: 'object',
    closesCutOff: true,
    read(value) {
      const digest = incremental ? incrementalAnswerDigest(value) : fullAnswerDigest(value);
      return digest.summary.trim() !== '' || digest.skills.some((skill) => skill.trim() !== '') ? digest : null;
    },
  };
}

// The positions of the sections that hold a locked section's content object.
export function lockedSectionIndices(resume: GeneratedResume, lockedSections: readonly LockedSection[]): number[] {
  const lockedContents = new Set<unknown>(lockedSections.map((section) => section.content));
  return resume.sections.flatMap((section, position) => (lockedContents.has(section.content) ? [position] : []));
}

export function fitStarterResume(resume: GeneratedResume, lockedSections: readonly LockedSection[]): Promise<GeneratedResume> {
  return fitDocumentToOnePage(resume, {
    keywords: jobKeywords({ title: resume.targetJobTitle }),
    lockedIndices: lockedSectionIndices(resume, lockedSections),
  });
}

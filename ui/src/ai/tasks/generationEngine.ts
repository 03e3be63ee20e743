// The generation calls a task runs, gathered in one record so that the task runner reads the same
// with the real generators and with a test's scripted ones.
import i18next from 'i18next';
import type { AiStreamEvent } from '../../desktop/aiStream';
import type { GeneratedResume, ResumeGenerationRequest } from '../generation/generatedResume';
import { describeGenerationError } from '../generation/generationErrors';
import type { StarterGeneration } from '../generation/starterGeneration';
import type { TailoredGenerationInput } from '../generation/tailoredGeneration';

export interface GenerationLabels {
  prepare: string;
  model: string;
  validate: string;
  fit: string;
  save: string;
}

export type GenerationTaskRequest = ResumeGenerationRequest & {
  jobId: string | null;
  aiAuthored: boolean;
  labels: GenerationLabels;
};

export interface GenerationCallOptions {
  requestId: string;
  signal: AbortSignal;
  onEvent(event: AiStreamEvent): void;
}

export interface GenerationEngine {
  generateTailored(input: TailoredGenerationInput): Promise<GeneratedResume>;
  generateResume(request: GenerationTaskRequest, options: GenerationCallOptions): Promise<StarterGeneration>;
  fitToOnePage(resume: GeneratedResume, request: GenerationTaskRequest): Promise<GeneratedResume>;
  errorText(failure: unknown): string;
}

export const defaultGenerationEngine: GenerationEngine = {
  // The generators (prompts, tailoring, one-page fitting) load with the first task.
  generateTailored: async (input) => (await import('../generation/tailoredGeneration')).generateTailoredResume(input),
  generateResume: async (request, options) => (await import('../generation/starterGeneration')).generateStarterResume(request, options),
  fitToOnePage: async (resume, request) => (await import('../generation/starterGeneration')).fitStarterResume(resume, request.lockedSections),
  errorText: (failure) => describeGenerationError(failure, i18next.t('aiTasks.generationFailed')),
};

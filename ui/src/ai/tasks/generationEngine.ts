// The generation calls a task runs, gathered in one record so that the task runner reads the same
// with the real generators and with a test's scripted ones.
import i18next from 'i18next';
import type { AiStreamEvent } from '../../desktop/aiStream';
import type { GeneratedResume, ResumeGenerationRequest } from '../generation/generatedResume';
import { describeGenerationError } from '../generation/generationErrors';
import { fitStarterResume, generateStarterResume } from '../generation/starterGeneration';
import { generateTailoredResume, type TailoredGenerationInput } from '../generation/tailoredGeneration';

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
  generateResume(request: GenerationTaskRequest, options: GenerationCallOptions): Promise<GeneratedResume>;
  fitToOnePage(resume: GeneratedResume, request: GenerationTaskRequest): Promise<GeneratedResume>;
  errorText(failure: unknown): string;
}

export const defaultGenerationEngine: GenerationEngine = {
  generateTailored: generateTailoredResume,
  generateResume: (request, options) => generateStarterResume(request, options),
  fitToOnePage: (resume, request) => fitStarterResume(resume, request.lockedSections),
  errorText: (failure) => describeGenerationError(failure, i18next.t('aiTasks.generationFailed')),
};

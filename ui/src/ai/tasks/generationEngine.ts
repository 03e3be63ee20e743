// The generation calls a task runs, gathered in one record so that the task runner reads the same
// with the real generators and with a test's scripted ones.
import type { AiStreamEvent, RelayAiSettings } from '../../desktop/aiStream';
import type { JobContext } from '../../jobs/postingParse';
import type { CareerProfile } from '../../records/careerProfile';

export type TailoredPhase = 'prompting' | 'validating' | 'fitting';

export interface GenerationLabels {
  prepare: string;
  model: string;
  validate: string;
  fit: string;
  save: string;
}

export interface LockedSection {
  sectionType: string;
  title: string;
  moduleId?: string;
  content: Record<string, unknown>;
}

export interface GenerationTaskRequest {
  jobTitle: string;
  industry: string;
  skills: string[];
  language: string;
  template: string;
  yearsOfExperience?: string;
  profile: CareerProfile | null;
  profileContext?: Record<string, unknown>;
  lockedSections: LockedSection[];
  jobContext: JobContext | null;
  systemPrompt?: string;
  mode: 'full' | 'incremental';
  jobId: string | null;
  aiAuthored: boolean;
  labels: GenerationLabels;
}

export interface GenerationCallOptions {
  requestId: string;
  runtime: RelayAiSettings;
  signal: AbortSignal;
  onEvent(event: AiStreamEvent): void;
}

export interface GenerationEngine {
  generateTailored(request: GenerationTaskRequest, options: GenerationCallOptions & { onProgress(phase: TailoredPhase): void }): Promise<Record<string, unknown>>;
  generateResume(request: GenerationTaskRequest, options: GenerationCallOptions): Promise<Record<string, unknown>>;
  fitToOnePage(record: Record<string, unknown>, request: GenerationTaskRequest, signal: AbortSignal): Promise<Record<string, unknown>>;
  errorText(failure: unknown): string;
}

const notBuilt = () => Promise.reject(new Error('Resume generation is not available in this build.'));

export const defaultGenerationEngine: GenerationEngine = {
  generateTailored: notBuilt,
  generateResume: notBuilt,
  fitToOnePage: notBuilt,
  errorText: (failure) => (failure instanceof Error ? failure.message : String(failure)),
};

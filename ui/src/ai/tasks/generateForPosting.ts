// One tailored resume for one library posting, stored as a batch resume.
import { makeRequestId, type AiStreamEvent } from '../../desktop/aiStream';
import { importDocument } from '../../desktop/client';
import { buildJobContext } from '../../jobs/postingParse';
import type { JobPosting } from '../../jobs/records';
import type { CareerProfile } from '../../records/careerProfile';
import type { DocumentRecord } from '../../records/document';
import type { TailoringProgress } from '../generation/tailoredGeneration';
import { defaultGenerationEngine, type GenerationEngine } from './generationEngine';

export type PostingProgress = TailoringProgress | 'saving';

export interface PostingGenerationOptions {
  profile: CareerProfile | null;
  aiAuthored: boolean;
  language: string;
  template: string;
  signal?: AbortSignal;
  onProgress?(phase: PostingProgress): void;
  onEvent?(event: AiStreamEvent): void;
}

export async function generateForPosting(posting: JobPosting, options: PostingGenerationOptions, engine: GenerationEngine = defaultGenerationEngine): Promise<DocumentRecord> {
  const resume = await engine.generateTailored({
    job: buildJobContext(posting),
    manualTarget: null,
    profile: options.profile,
    lockedSections: [],
    skills: [],
    language: options.language,
    template: options.template,
    aiAuthored: options.aiAuthored,
    requestId: makeRequestId('batch-resume'),
    signal: options.signal,
    onProgress: (phase, event) => (event ? options.onEvent?.(event) : options.onProgress?.(phase)),
  });
  options.onProgress?.('saving');
  return (await importDocument({ ...resume, origin: 'batch' })) as DocumentRecord;
}

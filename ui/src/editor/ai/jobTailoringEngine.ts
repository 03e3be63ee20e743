// The editor's one way into the jobs feature's tailoring engine: storing a pasted posting,
// parsing a posting with the model, tailoring a resume to it, restoring a stored tailoring and
// checking that a proposal still holds. Parsing is the engine's own. The engine cannot yet turn
// a tailoring into section changes, so the other calls fail plainly, before any model run is
// paid for, instead of answering with an empty proposal.
import type { AiStreamEvent } from '../../desktop/aiStream';
import { parseJobPosting } from '../../jobs/parseJob';
import type { JobPosting, ParsedJobPosting } from '../../jobs/records';
import type { Resume } from '../../records/document';
import type { TailoringProposal } from './tailoringApply';

export class TailoringEngineUnavailableError extends Error {
  constructor() {
    super('The job tailoring engine is not available in this build.');
    this.name = 'TailoringEngineUnavailableError';
  }
}

export interface TailoringCallbacks {
  onStep?: (step: 'reading' | 'parsing' | 'evidence' | 'generating' | 'validating') => void;
  onEvent?: (event: AiStreamEvent) => void;
  requestIdPrefix?: string;
}

export interface TailoringRequest extends TailoringCallbacks {
  resume: Resume;
  jobId: string;
  job: ParsedJobPosting;
}

export interface TailoringRun {
  proposal: TailoringProposal;
  learningPlan: string[];
  warnings: string[];
  citesProfile: boolean;
}

function unavailable(): Promise<never> {
  return Promise.reject(new TailoringEngineUnavailableError());
}

export const storePastedPosting = (_text: string): Promise<{ jobId: string }> => unavailable();
export const parsePosting = (job: JobPosting, callbacks: TailoringCallbacks): Promise<ParsedJobPosting> => parseJobPosting(job, callbacks);
export const tailorResumeToJob = (_request: TailoringRequest): Promise<TailoringRun> => unavailable();
export const loadStoredTailoring = (_resume: Resume, _jobId: string, _job: ParsedJobPosting): Promise<TailoringRun | null> => unavailable();
// Recomputes the proposal with the current career profile: true when it gives the same changes.
export const proposalStillHolds = (_run: TailoringRun, _resume: Resume, _job: ParsedJobPosting): Promise<boolean> => unavailable();

// The editor's one way into the jobs feature's tailoring engine: storing a pasted posting,
// parsing a posting with the model, tailoring a resume to it, restoring a stored tailoring, and
// checking that a proposal still holds.
import type { AiStreamEvent } from '../../desktop/aiStream';
import { loadJobAnalysis } from '../../jobs/jobAnalysis';
import { parseJobPosting } from '../../jobs/parseJob';
import { savePastedPosting } from '../../jobs/postingIntake';
import type { JobPosting, ParsedJobPosting } from '../../jobs/records';
import type { EvidenceItem } from '../../jobs/resumeEvidence';
import { collectTailoringEvidence, tailorResumeForJob, type TailoredResume } from '../../jobs/tailoring';
import { applyTailoringToSections } from '../../jobs/tailoringWriteBack';
import { sameJson } from '../../print/budget/relevance';
import type { Resume } from '../../records/document';
import type { TailoringProposal } from './tailoringApply';

export interface TailoringCallbacks {
  onStep?: (step: 'reading' | 'parsing' | 'evidence' | 'generating' | 'validating') => void;
  onEvent?: (event: AiStreamEvent) => void;
  requestIdPrefix?: string;
  signal?: AbortSignal;
}

export interface TailoringRequest extends TailoringCallbacks {
  resume: Resume;
  jobId: string;
  job: ParsedJobPosting;
}

// A validated tailoring, the evidence it was made with, and the section changes it proposes
// for the resume as it was when they were computed.
export interface TailoringRun {
  tailored: TailoredResume;
  evidence: EvidenceItem[];
  proposal: TailoringProposal;
  warnings: string[];
}

function runOf(resume: Resume, job: ParsedJobPosting, tailored: TailoredResume, evidence: EvidenceItem[], warnings: string[]): TailoringRun {
  return { tailored, evidence, warnings, proposal: applyTailoringToSections(resume.sections, tailored, { evidence, job }) };
}

export function citesProfile(run: TailoringRun): boolean {
  const profileIds = new Set(run.evidence.filter((item) => item.source === 'profile').map((item) => item.id));
  return run.proposal.changes.some((change) => change.points.some((point) => profileIds.has(point.evidenceId)));
}

export async function storePastedPosting(text: string, resume: Resume): Promise<string> {
  return (await savePastedPosting({ text, resume })).id;
}

export const parsePosting = (job: JobPosting, callbacks: TailoringCallbacks): Promise<ParsedJobPosting> => parseJobPosting(job, callbacks);

export async function tailorResumeToJob({ resume, jobId, job, ...callbacks }: TailoringRequest): Promise<TailoringRun> {
  const result = await tailorResumeForJob({ resumeId: resume.id, resume, job, jobId, ...callbacks });
  return runOf(resume, job, result.tailored, result.evidence, result.warnings);
}

export async function loadStoredTailoring(resume: Resume, jobId: string, job: ParsedJobPosting): Promise<TailoringRun | null> {
  const stored = await loadJobAnalysis({ resumeId: resume.id, resume, job, jobId });
  return stored?.tailored ? runOf(resume, job, stored.tailored, stored.tailorEvidence, stored.warnings) : null;
}

// Recomputes the proposal with the current career profile: true when it gives the same changes.
export async function proposalStillHolds(run: TailoringRun, resume: Resume, job: ParsedJobPosting): Promise<boolean> {
  const evidence = await collectTailoringEvidence(resume, job);
  return sameJson(applyTailoringToSections(resume.sections, run.tailored, { evidence, job }), run.proposal);
}

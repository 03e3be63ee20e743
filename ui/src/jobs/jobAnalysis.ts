// The stored match and tailoring of a resume and posting, shown again only while their
// fingerprints say the resume, the parse (and for tailoring the evidence) are unchanged.
import { jobsFindMatch } from '../desktop/client';
import { assertSameResume, computeAnalysisSnapshot } from './analysisSnapshot';
import { resumeCoverage, type JobMatchAnalysis, type MatchOutcome } from './matchAnalysis';
import type { ParsedJobPosting } from './records';
import type { EngineResume } from './resume';
import { collectResumeEvidence, rankEvidenceForJob, type EvidenceItem } from './resumeEvidence';
import { collectTailoringEvidence, TailorResultSchema, validateTailoring, type TailoredResume } from './tailoring';
import { isRecord, stringList, unique } from './text';

export interface StoredAnalysis {
  match: MatchOutcome | null;
  tailored: TailoredResume | null;
  warnings: string[];
  tailorEvidence: EvidenceItem[];
}

export async function loadJobAnalysis(request: { resumeId: string; resume: EngineResume; job: ParsedJobPosting; jobId: string }): Promise<StoredAnalysis | null> {
  const { resumeId, resume, job, jobId } = request;
  assertSameResume(resumeId, resume);
  const stored = await jobsFindMatch(resumeId, jobId);
  if (!isRecord(stored) || stored.resumeId !== resumeId || stored.jobId !== jobId) return null;

  let match: MatchOutcome | null = null;
  const storedMatch = stored.result;
  if (isRecord(storedMatch) && storedMatch.result !== undefined && storedMatch.snapshot === (await computeAnalysisSnapshot(resume, job))) {
    match = {
      matchId: typeof stored.id === 'string' ? stored.id : '',
      result: storedMatch.result as JobMatchAnalysis,
      coverage: resumeCoverage(resume, job),
      evidence: rankEvidenceForJob(collectResumeEvidence(resume), job, 40),
    };
  }

  let tailored: TailoredResume | null = null;
  let warnings: string[] = [];
  let tailorEvidence: EvidenceItem[] = [];
  const storedTailoring = stored.tailored;
  if (isRecord(storedTailoring) && isRecord(storedTailoring.tailored)) {
    const evidence = await collectTailoringEvidence(resume, job);
    if (storedTailoring.snapshot === (await computeAnalysisSnapshot(resume, job, evidence))) {
      const previous = storedTailoring.tailored;
      tailored = validateTailoring(TailorResultSchema.parse(previous), { validEvidenceIds: new Set(evidence.map((item) => item.id)), evidence, job });
      warnings = unique([...stringList(previous.validationWarnings), ...tailored.validationWarnings]);
      tailorEvidence = evidence;
    }
  }
  if (!match && !tailored) return null;
  return { match, tailored, warnings, tailorEvidence };
}

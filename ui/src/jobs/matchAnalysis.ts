// The match analysis: the model compares the resume's evidence with the posting, and only what
// the evidence backs is kept. A requirement called covered without a cited item that was sent
// becomes a gap.
import { jobsSaveMatch } from '../desktop/client';
import { assertSameResume, computeAnalysisSnapshot } from './analysisSnapshot';
import { runJobsJson, type JobsRunOptions } from './modelJson';
import { firstPresent, objectOrEmpty, stringField, textListField, type ModelSchema } from './modelSchema';
import type { ParsedJobPosting } from './records';
import type { EngineResume } from './resume';
import { collectResumeEvidence, rankEvidenceForJob, evidenceIds, type EvidenceItem } from './resumeEvidence';
import { measureKeywordCoverage, resumeToPlainText, type KeywordCoverage } from './resumeText';
import { cutText } from '../lib/cutText';
import { asError, isRecord } from './text';

export interface CoveredRequirement {
  requirement: string;
  evidenceIds: string[];
  why: string;
}

export interface RequirementGap {
  requirement: string;
  advice: string;
}

export interface JobMatchAnalysis {
  score: number;
  verdict: string;
  covered: CoveredRequirement[];
  gaps: RequirementGap[];
  strategy: string;
  missingEvidence: string[];
}

export const matchAnalystPrompt = `你是资深中文招聘顾问。请把候选人简历与岗位要求逐条对照，输出 JSON。

必须严格使用下面的结构，所有字段放在最外层，不得包一层 overall，不得改名：
{
  "score": 0-100 的整数，当前简历对该岗位的整体匹配度,
  "verdict": "一句话结论，例如「匹配度较高，主要差距在分布式经验」",
  "strategy": "这份简历应该主打哪 2-3 条经历、怎么组织，一段话",
  "covered": [
    { "requirement": "岗位要求原文", "evidenceIds": ["简历条目 id"], "why": "这些条目为什么能满足该要求" }
  ],
  "gaps": [
    { "requirement": "没有依据的要求", "advice": "候选人可以怎么补，或简历上如何规避" }
  ]
}

铁律（违反即失败）：
1. covered 里只能引用简历中真实存在的条目 id（evidenceIds），且必须至少一个。
2. 简历里没有依据的要求，一律放进 gaps，不得写成已经掌握。
3. score 是 0-100 的整数，表示当前简历对该岗位的整体匹配度。
4. 全部使用简体中文。`;

// The posting as the match and tailoring prompts show it: no text, link or source.
export function promptPosting(job: ParsedJobPosting) {
  const { title, company, city, seniority, responsibilities, mustHave, niceToHave, keywords } = job;
  return { title, company, city, seniority, responsibilities, mustHave, niceToHave, keywords };
}

export function promptJson(value: unknown): string {
  return JSON.stringify(value, null, 1);
}

export function buildMatchPrompt(job: ParsedJobPosting, evidence: EvidenceItem[]): string {
  return [
    '请把候选人的简历证据与岗位要求逐条对照，输出 JSON。',
    '',
    '规则回顾：',
    '- covered 里的 evidenceIds 只能引用下面「简历证据」中的 id；',
    '- 简历里没有依据的要求放进 gaps，不得写成已经掌握；',
    '- score 是 0-100 的整数。',
    '',
    '岗位信息：',
    promptJson(promptPosting(job)),
    '',
    '简历证据：',
    promptJson(evidence.map((item) => ({ id: item.id, section: item.sectionTitle, text: item.text }))),
  ].join('\n');
}

export interface MatchAnswer {
  score: number;
  verdict: string;
  strategy: string;
  covered: { requirement: string; evidenceIds: string[]; why: string }[];
  gaps: { requirement: string; advice: string }[];
}

export function scoreOf(value: unknown): number {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : Number.NaN;
  if (!Number.isFinite(number)) return 0;
  return Math.min(100, Math.max(0, Math.round(number)));
}

function listOf(value: Record<string, unknown>, names: string[]): Record<string, unknown>[] {
  const list = firstPresent(value, names);
  return Array.isArray(list) ? list.map(objectOrEmpty) : [];
}

const REQUIREMENT_ALIASES = ['requirement', 'jobRequirement', 'requirementText', 'item'];

export const MatchResultSchema: ModelSchema<MatchAnswer> = {
  parse(value) {
    const answer = { ...objectOrEmpty(value) };
    if (isRecord(answer.overall)) {
      for (const key of ['score', 'verdict', 'summary', 'strategy', 'conclusion']) {
        if (answer[key] === undefined) answer[key] = answer.overall[key];
      }
    }
    if (answer.verdict === undefined && typeof answer.summary === 'string') answer.verdict = answer.summary;
    if (answer.strategy === undefined && Array.isArray(answer.suggestions)) {
      answer.strategy = answer.suggestions.filter((item): item is string => typeof item === 'string').join('\n');
    }
    return {
      score: scoreOf(answer.score),
      verdict: stringField(answer.verdict),
      strategy: stringField(answer.strategy),
      covered: listOf(answer, ['covered', 'matched', 'satisfied']).map((element) => ({
        requirement: stringField(firstPresent(element, REQUIREMENT_ALIASES)),
        evidenceIds: textListField(firstPresent(element, ['evidenceIds', 'evidence_ids', 'evidence', 'resumeEvidenceIds', 'ids'])),
        why: stringField(firstPresent(element, ['why', 'comment', 'reason', 'explanation', 'justification'])),
      })),
      gaps: listOf(answer, ['gaps', 'missing', 'unmatched']).map((element) => ({
        requirement: stringField(firstPresent(element, REQUIREMENT_ALIASES)),
        advice: stringField(firstPresent(element, ['advice', 'comment', 'adviceText', 'suggestion', 'howToImprove', 'reason'])),
      })),
    };
  },
};

export const uncitedAdvice = '本次分析没有可核对的事实引用，可补充已有的真实经历后重新分析。';
export const unansweredAdvice = '本次分析未提供事实依据，建议手动核对已有经历。';

export function validateMatchResult(answer: MatchAnswer, context: { job: ParsedJobPosting; validEvidenceIds: Set<string> }): JobMatchAnalysis {
  const covered = new Map<string, CoveredRequirement>();
  const gaps = new Map<string, RequirementGap>();
  const addGap = (requirement: string, advice: string) => {
    if (requirement === '' || covered.has(requirement) || gaps.has(requirement)) return;
    gaps.set(requirement, { requirement, advice });
  };
  for (const element of answer.covered) {
    const requirement = cutText(element.requirement.trim(), 300);
    if (requirement === '') continue;
    const ids = [...new Set(element.evidenceIds.filter((id) => context.validEvidenceIds.has(id)))];
    if (ids.length === 0) {
      addGap(requirement, uncitedAdvice);
      continue;
    }
    gaps.delete(requirement);
    covered.set(requirement, { requirement, evidenceIds: ids.slice(0, 6), why: cutText(element.why.trim(), 400) });
  }
  for (const gap of answer.gaps) addGap(cutText(gap.requirement.trim(), 300), cutText(gap.advice.trim(), 400));
  for (const item of context.job.mustHave) addGap(cutText(item.trim(), 300), unansweredAdvice);
  const gapList = [...gaps.values()];
  return {
    score: scoreOf(answer.score),
    verdict: cutText(answer.verdict.trim(), 300),
    covered: [...covered.values()],
    gaps: gapList,
    strategy: cutText(answer.strategy.trim(), 800),
    missingEvidence: gapList.slice(0, 10).map((gap) => gap.requirement),
  };
}

export const noMatchEvidenceMessage = '简历里还没有可引用的经历条目，请先补全工作/项目/技能等分节。';

export interface MatchRequest extends JobsRunOptions {
  resumeId: string;
  resume: EngineResume;
  job: ParsedJobPosting;
  jobId: string;
}

export interface MatchOutcome {
  matchId: string;
  result: JobMatchAnalysis;
  coverage: KeywordCoverage;
  evidence: EvidenceItem[];
}

export function resumeCoverage(resume: EngineResume, job: ParsedJobPosting): KeywordCoverage {
  return measureKeywordCoverage(resumeToPlainText(resume), job);
}

export async function analyzeJobMatch(request: MatchRequest): Promise<MatchOutcome> {
  const { resumeId, resume, job, jobId } = request;
  assertSameResume(resumeId, resume);
  const snapshot = await computeAnalysisSnapshot(resume, job);
  request.onStep?.('evidence');
  const all = collectResumeEvidence(resume);
  if (all.length === 0) throw new Error(noMatchEvidenceMessage);
  const evidence = rankEvidenceForJob(all, job, 40);
  const answer = await runJobsJson('jobs.match', MatchResultSchema, matchAnalystPrompt, buildMatchPrompt(job, evidence), 4000, request);
  request.onStep?.('validating');
  const result = validateMatchResult(answer, { job, validEvidenceIds: evidenceIds(evidence) });
  let matchId: unknown;
  try {
    matchId = await jobsSaveMatch(resumeId, jobId, { snapshot, result }, result.score, job);
  } catch (failure) {
    throw asError(failure);
  }
  return { matchId: typeof matchId === 'string' ? matchId : '', result, coverage: resumeCoverage(resume, job), evidence };
}

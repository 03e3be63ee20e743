import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { canonicalJson, computeAnalysisSnapshot } from './analysisSnapshot';
import { analyzeJobMatch, MatchResultSchema, uncitedAdvice, unansweredAdvice, validateMatchResult } from './matchAnalysis';
import { analystResume, parsedJob } from './testFixtures';

const ids = (...list: string[]) => new Set(list);
const validate = (answer: unknown, valid: Set<string>, mustHave: string[] = []) =>
  validateMatchResult(MatchResultSchema.parse(answer), { job: parsedJob({ mustHave }), validEvidenceIds: valid });

describe('MatchResultSchema', () => {
  it.each([
    ['87.6', 88],
    [120, 100],
    ['高', 0],
    [-3, 0],
    [null, 0],
  ])('reads the score %j as %d', (score, expected) => {
    expect(MatchResultSchema.parse({ score }).score).toBe(expected);
  });

  it('reads an answer wrapped in overall with aliased lists', () => {
    const answer = MatchResultSchema.parse({ overall: { score: 70, summary: '较匹配' }, matched: [{ jobRequirement: '熟悉 SQL', ids: ['w1'] }], suggestions: ['主打报表', 3] });
    expect(answer).toEqual({ score: 70, verdict: '较匹配', strategy: '主打报表', covered: [{ requirement: '熟悉 SQL', evidenceIds: ['w1'], why: '' }], gaps: [] });
    expect(MatchResultSchema.parse('text')).toEqual({ score: 0, verdict: '', strategy: '', covered: [], gaps: [] });
  });
});

describe('validateMatchResult', () => {
  it('cuts its texts before an emoji astride their limits', () => {
    const astride = (limit: number) => `${'字'.repeat(limit - 1)}\u{1F600}`;
    const result = validate({ verdict: astride(300), strategy: astride(800), covered: [{ requirement: astride(300), evidenceIds: ['w1'], why: astride(400) }] }, ids('w1'));
    const texts = [result.verdict, result.strategy, result.covered[0]!.requirement, result.covered[0]!.why];
    expect(texts.map((text) => text.length)).toEqual([299, 799, 299, 399]);
    expect(texts.join('')).not.toMatch(/[\uD800-\uDBFF]/);
  });

  it('turns a requirement citing only ids that were not sent into a gap', () => {
    const result = validate({ covered: [{ requirement: '熟悉 SQL', evidenceIds: ['ghost'], why: '有' }] }, ids('w1'));
    expect(result.covered).toEqual([]);
    expect(result.gaps).toEqual([{ requirement: '熟悉 SQL', advice: uncitedAdvice }]);
    expect(result.missingEvidence).toEqual(['熟悉 SQL']);
  });

  it('keeps the first 6 of 8 valid ids, counting repeats once', () => {
    const cited = ['a', 'b', 'a', 'c', 'd', 'e', 'f', 'g', 'h'];
    const result = validate({ covered: [{ requirement: ' 熟悉 SQL ', evidenceIds: cited, why: ' 因为 ' }] }, ids(...cited));
    expect(result.covered).toEqual([{ requirement: '熟悉 SQL', evidenceIds: ['a', 'b', 'c', 'd', 'e', 'f'], why: '因为' }]);
  });

  it('adds posting requirements the answer left out as gaps, after the model gaps', () => {
    const result = validate(
      { covered: [{ requirement: '本科', evidenceIds: ['e1'] }], gaps: [{ requirement: '本科', advice: 'x' }, { requirement: 'Python', advice: ' 补项目 ' }, { requirement: '', advice: 'y' }] },
      ids('e1'),
      ['本科', '三年经验', 'Python'],
    );
    expect(result.gaps).toEqual([
      { requirement: 'Python', advice: '补项目' },
      { requirement: '三年经验', advice: unansweredAdvice },
    ]);
  });

  it('cuts texts to their limits', () => {
    const result = validate({ verdict: '结'.repeat(400), strategy: '策'.repeat(900), covered: [{ requirement: '要'.repeat(350), evidenceIds: ['a'], why: '因'.repeat(500) }] }, ids('a'));
    expect([result.verdict.length, result.strategy.length, result.covered[0]!.requirement.length, result.covered[0]!.why.length]).toEqual([300, 800, 300, 400]);
  });
});

describe('computeAnalysisSnapshot', () => {
  it('is the same for the same content whatever the key order, and changes with the section order', async () => {
    const resume = analystResume();
    const job = parsedJob({ mustHave: ['本科'] });
    const reordered = { ...resume, sections: resume.sections.map(({ content, id, ...rest }) => ({ content: Object.fromEntries(Object.entries(content).reverse()), ...rest, id })) };
    expect(await computeAnalysisSnapshot(reordered, job)).toBe(await computeAnalysisSnapshot(resume, job));
    const swapped = { ...resume, sections: resume.sections.map((section, index) => ({ ...section, sortOrder: index === 2 ? 3 : index === 3 ? 2 : section.sortOrder })) };
    expect(await computeAnalysisSnapshot(swapped, job)).not.toBe(await computeAnalysisSnapshot(resume, job));
    expect(await computeAnalysisSnapshot(resume, job)).toMatch(/^[0-9a-f]{64}$/);
  });

  it('writes canonical JSON', () => {
    expect(canonicalJson({ b: [1, { d: 1, c: undefined, a: '"' }], a: null, B: true })).toBe('{"B":true,"a":null,"b":[1,{"a":"\\"","d":1}]}');
  });
});

describe('analyzeJobMatch', () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.remove());

  it('sends ranked evidence, stores the validated result with its fingerprint and gives the coverage', async () => {
    const job = parsedJob({ mustHave: ['熟悉 SQL'], keywords: ['SQL', 'Tableau'] });
    bridge = installFakeBridge({
      jobs_run_json: () => ({ score: '81.2', covered: [{ requirement: '熟悉 SQL', evidenceIds: ['w1', 'ghost'] }] }),
      jobs_save_match: () => 'match-7',
    });
    const steps: string[] = [];
    const outcome = await analyzeJobMatch({ resumeId: 'resume-1', resume: analystResume(), job, jobId: 'job-1', onStep: (step) => steps.push(step) });
    expect(steps).toEqual(['evidence', 'generating', 'validating']);
    expect(outcome.matchId).toBe('match-7');
    expect(outcome.result.covered).toEqual([{ requirement: '熟悉 SQL', evidenceIds: ['w1'], why: '' }]);
    expect(outcome.coverage.covered).toContain('SQL');
    const saved = bridge.calls.find((call) => call.command === 'jobs_save_match')!.args.input as Record<string, unknown>;
    expect(saved).toMatchObject({ resumeId: 'resume-1', jobId: 'job-1', score: 81, expectedParsed: job });
    expect((saved.result as { snapshot: string }).snapshot).toBe(await computeAnalysisSnapshot(analystResume(), job));
    const prompt = (bridge.calls[0]!.args.input as { prompt: string }).prompt;
    expect(prompt).toContain('"id": "w1"');
    expect(prompt).not.toContain('"rawText"');
  });

  it('refuses a switched resume and a resume without evidence before the model', async () => {
    bridge = installFakeBridge({});
    const job = parsedJob({ mustHave: ['x'] });
    await expect(analyzeJobMatch({ resumeId: 'other', resume: analystResume(), job, jobId: 'j' })).rejects.toThrow('简历已切换，请重新选择后运行分析。');
    await expect(analyzeJobMatch({ resumeId: 'r', resume: { id: 'r', sections: [] }, job, jobId: 'j' })).rejects.toThrow('简历里还没有可引用的经历条目');
    expect(bridge.calls).toEqual([]);
  });
});

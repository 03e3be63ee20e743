import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { computeAnalysisSnapshot } from './analysisSnapshot';
import { loadJobAnalysis } from './jobAnalysis';
import { collectResumeEvidence, rankEvidenceForJob } from './resumeEvidence';
import type { EngineSection } from './resume';
import { TailorResultSchema, validateTailoring } from './tailoring';
import { applyTailoringToSections, mergeBullets } from './tailoringWriteBack';
import { analystResume, parsedJob, resumeOf, section } from './testFixtures';

describe('mergeBullets', () => {
  it.each([
    [['A。'], ['A', 'B'], ['A。', 'B']],
    [['新'], [], ['新']],
    [[], ['旧 ', '旧'], ['旧 ', '旧']],
    [['x  y;'], ['x y', 'z'], ['x  y;', 'z']],
  ])('%j into %j gives %j', (fresh, existing, merged) => {
    expect(mergeBullets(fresh, existing)).toEqual(merged);
  });
});

const job = parsedJob({ responsibilities: ['负责数据报表'], mustHave: ['熟悉 SQL'], keywords: ['Excel', 'Python'] });
const point = (text: string, evidenceId: string, requirement = 'Excel', quote = text) => ({ text, requirement, evidenceId, quote });

function tailoringFor(sections: EngineSection[], answer: unknown) {
  const evidence = collectResumeEvidence(resumeOf(sections));
  const tailored = validateTailoring(TailorResultSchema.parse(answer), { validEvidenceIds: new Set(evidence.map((item) => item.id)), evidence, job });
  return { tailored, evidence };
}

describe('applyTailoringToSections', () => {
  const sections = analystResume().sections;
  const answer = {
    summaryPoints: [point('用 Excel 建模预测销量', 'w1')],
    sections: [
      { type: 'work_experience', title: '工作', items: [{ id: 'w1', points: [point('用 Excel 建模预测销量。', 'w1', 'Excel', '用 Excel 建模预测销量')] }] },
      { type: 'skills', title: '技能', items: [{ id: 'k1', points: [point('Python', 'k1', 'Python')] }] },
    ],
  };

  it('proposes the summary, entry bullets and skill order with before and after', () => {
    const { tailored, evidence } = tailoringFor(sections, answer);
    const { updates, changes } = applyTailoringToSections(sections, tailored, { evidence, job });
    expect(changes.map((change) => [change.sectionId, change.itemId, change.sectionTitle, change.itemTitle, change.bullets, change.before])).toEqual([
      ['s-summary', 's-summary', '个人总结', undefined, ['用 Excel 建模预测销量'], ['三年数据分析经验。']],
      ['s-work', 'w1', '工作经历', '数据分析师', ['用 Excel 建模预测销量。', '搭建 SQL 报表体系，覆盖 12 个业务线。'], ['搭建 SQL 报表体系，覆盖 12 个业务线。', '用 Excel 建模预测销量']],
      ['s-skills', 'k1', '技能', '数据工具', ['Python', 'SQL', 'Excel'], ['SQL', 'Excel', 'Python']],
    ]);
    expect(updates['s-summary']).toEqual({ text: '用 Excel 建模预测销量' });
    const items = updates['s-work']!.items as Record<string, unknown>[];
    expect(items[1]).toEqual(sections[2]!.content.items && (sections[2]!.content.items as unknown[])[1]);
  });

  it('reads bullets stored as one string as one bullet before', () => {
    const stored = sections.map((candidate) =>
      candidate.id === 's-work'
        ? { ...candidate, content: { items: (candidate.content.items as Record<string, unknown>[]).map((item) => (item.id === 'w1' ? { ...item, highlights: '用 Excel 建模预测销量' } : item)) } }
        : candidate,
    );
    const { tailored, evidence } = tailoringFor(stored, answer);
    const { updates, changes } = applyTailoringToSections(stored, tailored, { evidence, job });
    const change = changes.find((candidate) => candidate.itemId === 'w1');
    expect([change?.before, change?.bullets]).toEqual([['用 Excel 建模预测销量'], ['用 Excel 建模预测销量。']]);
    expect((updates['s-work']!.items as Record<string, unknown>[])[0]!.highlights).toEqual(['用 Excel 建模预测销量。']);
  });

  it('proposes nothing for an entry deleted since, or without the evidence argument', () => {
    const { tailored, evidence } = tailoringFor(sections, answer);
    const edited = sections.map((candidate) => (candidate.id === 's-work' ? { ...candidate, content: { items: [] } } : candidate));
    const { changes } = applyTailoringToSections(edited, tailored, { evidence, job });
    expect(changes.map((change) => change.itemId)).toEqual(['k1']);
    expect(applyTailoringToSections(sections, tailored)).toEqual({ updates: {}, changes: [] });
  });

  it('changes nothing when the summary and bullets are already in place', () => {
    const done = sections.map((candidate) => (candidate.id === 's-summary' ? { ...candidate, content: { text: '用 Excel 建模预测销量' } } : candidate));
    const { tailored, evidence } = tailoringFor(done, { summaryPoints: answer.summaryPoints, sections: [answer.sections[1]] });
    const skillsFirst = done.map((candidate) => (candidate.id === 's-skills' ? { ...candidate, content: { categories: [{ id: 'k1', name: '数据工具', skills: ['Python', 'SQL', 'Excel'] }] } } : candidate));
    expect(applyTailoringToSections(skillsFirst, tailored, { evidence, job }).changes).toEqual([]);
  });

  it('writes into the second skills section when the category lives there', () => {
    const two = [
      section('sk-a', 'skills', { categories: [{ id: 'c1', name: '语言', skills: ['英语'] }] }, { title: '语言' }),
      section('sk-b', 'skills', { categories: [{ id: 'c2', name: '工具', skills: ['SQL', 'Python'] }] }, { title: '工具', sortOrder: 1 }),
    ];
    const { tailored, evidence } = tailoringFor(two, { sections: [{ type: 'skills', items: [{ id: 'c2', points: [point('Python', 'c2', 'Python')] }] }] });
    const { updates } = applyTailoringToSections(two, tailored, { evidence, job });
    expect(Object.keys(updates)).toEqual(['sk-b']);
    expect(updates['sk-b']).toEqual({ categories: [{ id: 'c2', name: '工具', skills: ['Python', 'SQL'] }] });
  });
});

describe('loadJobAnalysis', () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.remove());
  const resume = analystResume();
  const request = { resumeId: 'resume-1', resume, job, jobId: 'job-1' };
  const result = { score: 80, verdict: '好', covered: [], gaps: [], strategy: '', missingEvidence: [] };

  it('shows a stored match while its fingerprint holds and drops it after a change', async () => {
    const snapshot = await computeAnalysisSnapshot(resume, job);
    const row = { id: 'm1', resumeId: 'resume-1', jobId: 'job-1', score: 80, result: { snapshot, result }, tailored: null };
    bridge = installFakeBridge({ jobs_find_match: () => row });
    const loaded = await loadJobAnalysis(request);
    expect(loaded).toMatchObject({ match: { matchId: 'm1', result }, tailored: null, warnings: [], tailorEvidence: [] });
    const reordered = { ...resume, sections: [...resume.sections].reverse() };
    expect(await loadJobAnalysis({ ...request, resume: reordered })).toBeNull();
  });

  it('ignores a row of another resume and reads a failed lookup as nothing stored', async () => {
    bridge = installFakeBridge({ jobs_find_match: () => ({ id: 'm', resumeId: 'other', jobId: 'job-1', result: {} }) });
    expect(await loadJobAnalysis(request)).toBeNull();
    bridge.handlers.jobs_find_match = () => {
      throw 'failed';
    };
    const warn = console.warn;
    console.warn = () => {};
    expect(await loadJobAnalysis(request)).toBeNull();
    console.warn = warn;
  });

  it('validates a stored tailoring again and merges its warnings', async () => {
    const profile = { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 };
    const evidence = rankEvidenceForJob(collectResumeEvidence(resume), job, 40);
    const tailored = { ...validateTailoring(TailorResultSchema.parse({ summaryPoints: [point('用 Excel 建模预测销量', 'w1')] }), { validEvidenceIds: new Set(evidence.map((item) => item.id)), evidence, job }), validationWarnings: ['旧提醒'] };
    const snapshot = await computeAnalysisSnapshot(resume, job, evidence);
    bridge = installFakeBridge({
      get_career_profile: () => profile,
      jobs_find_match: () => ({ id: 'm1', resumeId: 'resume-1', jobId: 'job-1', result: {}, tailored: { snapshot, tailored } }),
    });
    const loaded = await loadJobAnalysis(request);
    expect(loaded).toMatchObject({ match: null, tailored: { summary: '用 Excel 建模预测销量' }, warnings: ['旧提醒'] });
    expect(loaded!.tailorEvidence).toEqual(evidence);
  });
});

import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import type { EvidenceItem } from './resumeEvidence';
import { buildLearningPlan, buildTailorPrompt, TailorResultSchema, tailorResumeForJob, validateTailoring } from './tailoring';
import { analystResume, parsedJob } from './testFixtures';

const entry = (id: string, facts: string[], sectionType = 'work_experience', extra: Partial<EvidenceItem> = {}): EvidenceItem => ({
  id,
  sectionType,
  sectionTitle: sectionType === 'skills' ? '技能' : '工作经历',
  text: facts.join('；'),
  facts,
  skills: sectionType === 'skills' ? facts : [],
  ...extra,
});

const job = parsedJob({ responsibilities: ['负责数据报表'], mustHave: ['熟悉 SQL', '本科及以上学历', '熟悉 Docker', '熟悉 Linux', '熟悉 Git'], keywords: ['Excel'] });
const evidence = [
  entry('w1', ['搭建 SQL 报表体系，覆盖 12 个业务线。', '用 Excel 建模预测销量']),
  entry('w2', ['整理用户调研数据 300 份。']),
  entry('k1', ['SQL', 'Excel'], 'skills'),
  entry('p1', ['维护 SQL 脚本。'], 'work_experience', { source: 'profile' }),
  entry('e1', ['统计学本科'], 'education'),
];
const point = (text: string, evidenceId: string, requirement = '熟悉 SQL', quote = text) => ({ text, requirement, evidenceId, quote });
const validate = (answer: unknown, items: EvidenceItem[] = evidence) =>
  validateTailoring(TailorResultSchema.parse(answer), { validEvidenceIds: new Set(items.map((item) => item.id)), evidence: items, job });
const inSection = (type: string, id: string, points: unknown[]) => ({ sections: [{ type, title: '经历', items: [{ id, points }] }] });

describe('validateTailoring: points', () => {
  it("removes a point written into one entry with another entry's quote", () => {
    const result = validate(inSection('work_experience', 'w1', [point('整理用户调研数据 300 份。', 'w2')]));
    expect(result.sections).toEqual([]);
    expect(result.validationWarnings).toEqual(['已移除无法核验的建议「整理用户调研数据 300 份。」']);
    expect(result.droppedItems).toBe(1);
  });

  it('removes a point whose requirement paraphrases the posting', () => {
    const result = validate(inSection('work_experience', 'w1', [point('用 Excel 建模预测销量', 'w1', '掌握 SQL 技能')]));
    expect([result.sections.length, result.droppedItems]).toEqual([0, 1]);
  });

  it('accepts a text that lacks only the final 。 of its fact, and refuses one word changed', () => {
    const result = validate({
      summaryPoints: [
        point('搭建 SQL 报表体系，覆盖 12 个业务线', 'w1', '负责数据报表', '搭建 SQL 报表体系，覆盖 12 个业务线。'),
        point('搭建 SQL 报表体系，覆盖 20 个业务线', 'w1', '负责数据报表', '搭建 SQL 报表体系，覆盖 12 个业务线。'),
      ],
    });
    expect(result.summary).toBe('搭建 SQL 报表体系，覆盖 12 个业务线');
    expect(result.summaryPoints[0]!.quote).toBe('搭建 SQL 报表体系，覆盖 12 个业务线。');
    expect(result.validationWarnings).toEqual(['已移除无法核验的建议「搭建 SQL 报表体系，覆盖 20 个业务线」']);
  });

  it('takes skill names exactly for a skill category', () => {
    const result = validate(inSection('skills', 'k1', [point('sql', 'k1', 'Excel', 'SQL'), point('Excel', 'k1', 'Excel')]));
    expect(result.sections[0]!.items[0]!.bullets).toEqual(['Excel']);
    expect(result.droppedItems).toBe(1);
  });

  it('joins summary points and leaves out one that would pass 160 characters', () => {
    const long = `${'长'.repeat(150)}。`;
    const items = [entry('w9', ['第一条事实', '第二条事实。', long, '第三条'])];
    const result = validate({ summaryPoints: ['第一条事实', '第二条事实。', long, '第三条'].map((text) => point(text, 'w9', 'Excel')) }, items);
    expect(result.summary).toBe('第一条事实；第二条事实。 第三条');
    expect(result.droppedItems).toBe(0);
  });
});

describe('validateTailoring: write-back targets and caps', () => {
  it('keeps 4 of 5 bullets for one entry and 12 across entries', () => {
    const facts = (prefix: string) => [1, 2, 3, 4, 5].map((n) => `${prefix}事实${n}`);
    const one = validate(inSection('work_experience', 'a', facts('a').map((text) => point(text, 'a', 'Excel'))), [entry('a', facts('a'))]);
    expect(one.sections[0]!.items[0]!.bullets).toEqual(facts('a').slice(0, 4));

    const owners = ['a', 'b', 'c', 'd'];
    const items = owners.map((id) => entry(id, facts(id).slice(0, 4)));
    const many = validate({ sections: [{ type: 'work_experience', title: '工作', items: owners.map((id) => ({ id, points: facts(id).slice(0, 4).map((text) => point(text, id, 'Excel')) })) }] }, items);
    const bullets = many.sections[0]!.items.flatMap((item) => item.bullets);
    expect(bullets).toHaveLength(12);
    expect(many.sections[0]!.items.map((item) => item.id)).toEqual(['a', 'b', 'c']);
  });

  it.each([
    ['a career-profile item', 'work_experience', 'p1'],
    ['an entry of another section type', 'projects', 'w1'],
    ['an unknown id', 'work_experience', 'missing'],
  ])('removes a write-back into %s', (_name, type, id) => {
    const result = validate(inSection(type, id, [point('维护 SQL 脚本。', 'p1')]));
    expect(result.validationWarnings).toEqual(['已移除写回目标与简历经历或技能分类不符的建议。']);
  });

  it('ignores an education section and warns about an item without points', () => {
    expect(validate(inSection('education', 'e1', [point('统计学本科', 'e1')]))).toMatchObject({ sections: [], validationWarnings: [], droppedItems: 0 });
    expect(validate(inSection('work_experience', 'w1', [])).validationWarnings).toEqual(['已移除没有逐条证据的建议。']);
  });

  it('refuses a summary without evidence points', () => {
    expect(validate({ summary: '优秀的分析师', summaryPoints: [] })).toMatchObject({ summary: '', validationWarnings: ['已移除没有逐条证据的摘要。'], droppedItems: 1 });
  });
});

describe('learning plan', () => {
  it('keeps learnable posting requirements as sentences, at most three', () => {
    const result = validate({ learningPlan: ['本科及以上学历', '熟悉 Docker', { text: '学会烹饪' }, '熟悉 Linux', '入职后结合岗位业务学习熟悉 Git，不声称当前已掌握', 'Excel'] });
    expect(result.learningPlan).toEqual([
      '入职后结合岗位业务学习熟悉 Docker，不声称当前已掌握',
      '入职后结合岗位业务学习熟悉 Linux，不声称当前已掌握',
      '入职后结合岗位业务学习熟悉 Git，不声称当前已掌握',
    ]);
    // 本科 (unlearnable), 学会烹饪 (not a requirement), Excel (beyond three).
    expect(result.droppedLearning).toBe(3);
  });

  it('drops requirements that cannot be learned', () => {
    expect(buildLearningPlan(['3 年以上经验', 'CPA 证书', '  ', '熟悉 SQL'])).toEqual({ plan: ['入职后结合岗位业务学习熟悉 SQL，不声称当前已掌握'], dropped: 2 });
  });
});

describe('TailorResultSchema', () => {
  it('reads answers wrapped in resume and with aliased keys', () => {
    const answer = TailorResultSchema.parse({
      resume: { summary: '总结', content: [{ sectionType: 'skills', heading: '技能', entries: [{ itemId: 'k1', points: [{ text: 'SQL' }] }] }] },
      learning_plan: [{ requirement: '熟悉 Docker' }, 3],
    });
    expect(answer).toEqual({
      summary: '总结',
      summaryPoints: [],
      sections: [{ type: 'skills', title: '技能', items: [{ id: 'k1', points: [{ text: 'SQL', requirement: '', evidenceId: '', quote: '' }] }] }],
      learningPlan: ['熟悉 Docker'],
    });
    expect(TailorResultSchema.parse({ summaryPoints: [point('a', 'b'), 'x'] }).summaryPoints).toEqual([]);
  });
});

describe('buildTailorPrompt', () => {
  it('names the section types of resume evidence and the instruction', () => {
    const prompt = buildTailorPrompt(job, evidence, { instruction: `  ${'突'.repeat(700)} ` });
    expect(prompt).toContain('\n分节 type 约定（type 写错会导致建议无法写回简历）：\n- type 必须是 "work_experience"（工作经历）\n- type 必须是 "skills"（技能）\n');
    expect(prompt).toContain(`\n用户额外要求：${'突'.repeat(600)}\n`);
    expect(prompt).toContain('"source": "profile"');
    expect(prompt).not.toContain('分节 type 约定（type 写错会导致建议无法写回简历）：\n- type 必须是 "education"');
  });
});

describe('tailorResumeForJob', () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.remove());

  it('validates against resume and profile evidence and stores the result under its fingerprint', async () => {
    bridge = installFakeBridge({
      get_career_profile: () => ({ version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 }),
      jobs_run_json: () => inSection('work_experience', 'w1', [point('用 Excel 建模预测销量', 'w1', 'Excel')]),
      jobs_save_tailored: () => null,
    });
    const outcome = await tailorResumeForJob({ resumeId: 'resume-1', resume: analystResume(), job, jobId: 'job-1' });
    expect(outcome.tailored.sections[0]!.items[0]).toMatchObject({ id: 'w1', bullets: ['用 Excel 建模预测销量'] });
    const saved = bridge.calls.find((call) => call.command === 'jobs_save_tailored')!.args.input as { tailored: { snapshot: string } };
    expect(saved.tailored.snapshot).toMatch(/^[0-9a-f]{64}$/);
  });

  it('stops when the career profile cannot be read', async () => {
    bridge = installFakeBridge({
      get_career_profile: () => {
        throw 'failed to read career profile: broken';
      },
    });
    await expect(tailorResumeForJob({ resumeId: 'resume-1', resume: analystResume(), job, jobId: 'job-1' })).rejects.toThrow('读取 career profile 失败：broken');
    expect(bridge.calls.map((call) => call.command)).toEqual(['get_career_profile']);
  });
});

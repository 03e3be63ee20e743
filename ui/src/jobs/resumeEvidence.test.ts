import { describe, expect, it } from 'vitest';
import type { CareerProfile } from '../records/careerProfile';
import { buildResumeDigest, collectProfileEvidence, collectResumeEvidence, evidenceScore, evidenceTermWeights, matchesKeyword, rankEvidenceForJob, type EvidenceItem } from './resumeEvidence';
import { analystResume, parsedJob, resumeOf, section } from './testFixtures';

describe('matchesKeyword', () => {
  it.each([
    ['bi', 'bi分析', true],
    ['bi', 'bing', false],
    ['sql', 'sqlite', false],
    ['sql', 'sql+excel', true],
    ['数据分析', '负责数据分析报表', true],
    ['  SQL ', '会 sql', true],
    ['', 'anything', false],
    ['python', 'pythonic', true],
  ])('%s in %s', (term, text, expected) => {
    expect(matchesKeyword(term, text)).toBe(expected);
  });
});

describe('buildResumeDigest', () => {
  it('reads the profile, school, graduation year and city', () => {
    const digest = buildResumeDigest(analystResume());
    expect(digest).toMatchObject({ name: '林晓', headline: '数据分析师', city: '杭州', major: '统计学', school: '浙江大学', period: '2016.09-2020.06', gradYear: '2020' });
  });

  it.each([
    [{}, '-', ''],
    [{ startDate: '2019.09', endDate: '2023.06' }, '2019.09-2023.06', '2023'],
  ])('education dates %o give period %s and year %s', (dates, period, gradYear) => {
    const digest = buildResumeDigest(resumeOf([section('e', 'education', { items: [{ id: 'e', field: '数学', ...dates }] })]));
    expect([digest.period, digest.gradYear]).toEqual([period, gradYear]);
  });

  it('orders skills by count, then length, and ignores stop words and long names', () => {
    const digest = buildResumeDigest(
      resumeOf([
        section('k', 'skills', {
          categories: [
            { id: 'a', name: '社会实践', skills: ['Excel', 'SQL', 'Excel'] },
            { id: 'b', name: '', skills: ['Excel', '长'.repeat(19)] },
          ],
        }),
      ]),
    );
    expect(digest.keywords.slice(0, 2)).toEqual(['Excel', 'SQL']);
    expect(digest.keywords).not.toContain('长'.repeat(19));
    expect(digest.keywords).not.toContain('社会实践');
  });

  it.each([
    ['数学与应用数学', [], ['数据分析', '数据运营', '统计', '教研']],
    ['', ['MATLAB', '数据可视化'], ['数据分析', '数据运营', 'BI 分析', '仿真', '算法']],
    ['数学建模 统计分析 概率论', [], ['数据分析', '算法工程师', '数据挖掘', '风控', '精算', '量化']],
  ])('major %s and skills %o give role hints', (major, skills, hints) => {
    const resume = resumeOf([
      section('e', 'education', { items: [{ id: 'e', field: major }] }),
      section('k', 'skills', { categories: [{ id: 'k', name: '', skills }] }),
    ]);
    expect(buildResumeDigest(resume).roleHints).toEqual(hints);
  });

  it('takes Latin words of the content but not entry ids', () => {
    const digest = buildResumeDigest(resumeOf([section('p', 'projects', { items: [{ id: 'b2f1c9e4-4d5a-4f6b-9c1d-7e3a2b1c0d9e', description: '用 Tableau 和 Tableau 做看板' }] })]));
    expect(digest.keywords).toEqual(['Tableau']);
  });

  it('is empty for no resume', () => {
    expect(buildResumeDigest(null)).toEqual({ name: '', headline: '', major: '', school: '', period: '', gradYear: '', city: '', keywords: [], roleHints: [] });
  });
});

describe('collectResumeEvidence', () => {
  it('gives one item per entry, category and text section', () => {
    const evidence = collectResumeEvidence(analystResume());
    expect(evidence.map((item) => item.id)).toEqual(['w1', 'w2', 'k1', 'e1']);
    expect(evidence[0]).toMatchObject({
      sectionType: 'work_experience',
      sectionTitle: '工作经历',
      entryLabel: '甲公司 数据分析师',
      facts: ['搭建 SQL 报表体系，覆盖 12 个业务线。', '用 Excel 建模预测销量', 'SQL', 'Excel'],
      skills: ['SQL', 'Excel'],
      text: '甲公司 数据分析师 | 2021.07 | SQL / Excel；搭建 SQL 报表体系，覆盖 12 个业务线。；用 Excel 建模预测销量',
    });
    expect(evidence[2]).toMatchObject({ entryLabel: '数据工具', text: '数据工具：SQL / Excel / Python', facts: ['SQL', 'Excel', 'Python'] });
  });

  it('skips entries without ids, repeated ids, learning plans and summaries', () => {
    const evidence = collectResumeEvidence(
      resumeOf([
        section('w', 'projects', { items: [{ name: '无编号' }, { id: 'p', name: '甲' }, { id: 'p', name: '乙' }] }),
        section('l', 'skills', { categories: [{ id: 'k', name: 'Docker', skills: ['Docker'] }] }, { title: '待学技能' }),
        section('s', 'summary', { text: '总结' }),
        section('t', 'custom_text', { text: '  自由文本  ' }, { title: '其他' }),
      ]),
    );
    expect(evidence.map((item) => [item.id, item.text])).toEqual([['p', '甲'], ['t', '自由文本']]);
  });

  it('cuts long texts with an ellipsis', () => {
    const [item] = collectResumeEvidence(resumeOf([section('t', 'custom_text', { text: '长'.repeat(400) })]));
    expect(item!.text).toBe(`${'长'.repeat(320)}…`);
  });
});

describe('collectProfileEvidence', () => {
  it('gives stable profile ids for the same profile', () => {
    const profile: CareerProfile = {
      version: 1,
      basics: { fullName: '林晓' },
      modules: [{ id: 'm1', kind: 'projects', title: '项目', text: '', items: [{ name: '推荐系统', highlights: ['提升点击率 8%'] }] }],
      updatedAtEpochMs: 0,
    };
    const first = collectProfileEvidence(profile);
    expect(first.map((item) => [item.id, item.source])).toEqual([['profile:1:row-1', 'profile']]);
    expect(collectProfileEvidence(profile)).toEqual(first);
  });
});

describe('rankEvidenceForJob', () => {
  const item = (id: string, text: string): EvidenceItem => ({ id, sectionType: 'projects', sectionTitle: '项目', text, facts: [text], skills: [] });

  it('scores an item by the weights of the terms it mentions', () => {
    const weights = evidenceTermWeights(parsedJob({ keywords: ['SQL'], mustHave: ['熟悉 SQL 和 Excel'] }));
    expect([...weights]).toEqual([['sql', 4], ['熟悉', 4], ['excel', 4]]);
    expect(evidenceScore(item('a', '用 SQL 和 Excel 做报表'), weights)).toBe(8);
  });

  it('weighs requirement pieces above keywords and keeps input order for ties', () => {
    const job = parsedJob({ keywords: ['SQL'], mustHave: ['熟悉 SQL 和 Excel'] });
    const ranked = rankEvidenceForJob([item('a', '写文档'), item('b', 'SQL 与 Excel 报表'), item('c', '只会 SQL'), item('d', '会画图')], job, 3);
    expect(ranked.map((entry) => entry.id)).toEqual(['b', 'c', 'a']);
  });

  it('keeps the first items without a posting', () => {
    expect(rankEvidenceForJob([item('a', 'x'), item('b', 'y')], null, 1).map((entry) => entry.id)).toEqual(['a']);
  });
});

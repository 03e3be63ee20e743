import { describe, expect, it } from 'vitest';
import { extractFacts } from './facts';
import { measureKeywordCoverage, resumeToPlainText } from './resumeText';
import { analystResume, resumeOf, section } from './testFixtures';

describe('resumeToPlainText', () => {
  it('renders visible sections in order, hiding contact lines and learning plans by default', () => {
    const resume = resumeOf([
      section('a', 'personal_info', { fullName: '林晓', phone: '123', email: 'a@example.com' }, { title: '个人信息', sortOrder: 0 }),
      section('b', 'work_experience', { items: [{ company: '甲公司', position: '分析师', startDate: '2022.07', current: true, highlights: '建报表\n- 做分析\n\n' }] }, { title: '工作', sortOrder: 2 }),
      section('c', 'skills', { categories: [{ name: '工具', skills: ['SQL', 'Excel'] }, { name: '', skills: [] }] }, { title: '技能', sortOrder: 1 }),
      section('d', 'custom', { items: [{ title: 'Docker' }] }, { title: '待学技能', sortOrder: 3 }),
      section('e', 'summary', { text: '隐藏' }, { title: '总结', visible: false }),
    ]);
    expect(resumeToPlainText(resume)).toBe('## 技能\n工具：SQL / Excel\n\n## 工作\n甲公司 - 分析师  2022.07 - 至今\n- 建报表\n- 做分析');
    const full = resumeToPlainText(resume, { includeContact: true, includeLearningPlan: true });
    expect(full.startsWith('## 个人信息\n# 林晓\n123 | a@example.com')).toBe(true);
    expect(full).toContain('## 待学技能\nDocker');
    expect(resumeToPlainText(null)).toBe('');
  });
});

describe('measureKeywordCoverage', () => {
  it('derives terms from keywords and requirement items', () => {
    const coverage = measureKeywordCoverage('我会 excel 和 sql', {
      keywords: ['Excel', 'excel', 'SQL'],
      mustHave: ['熟练掌握Excel等办公软件', '3年以上相关工作经验'],
      niceToHave: ['相关经验优先'],
    });
    expect(coverage.covered).toEqual(['Excel', 'SQL']);
    expect(coverage.missing).toEqual(['Excel等办公软件', '3年以上相关工作经验']);
    expect(coverage.total).toBe(4);
    expect(coverage.ratio).toBe(0.5);
  });

  it.each([
    ['a line promising to learn later', '- 入职后学习 Docker', false],
    ['a learning-plan block', '【学习计划】\nDocker\n【项目】', false],
    ['text after the plan block ends', '【学习计划】\nKubernetes\n【项目】\n用 Docker 部署', true],
    ['a term inside a longer word', 'dockerfile', false],
    ['a plain mention', '用 Docker 部署', true],
  ])('%s', (_name, text, covered) => {
    expect(measureKeywordCoverage(text, ['Docker']).covered.length === 1).toBe(covered);
  });

  it.each([
    ['5+ years of work experience.', []],
    ['Experience with Python, Go and Kubernetes', ['Python', 'Go', 'Kubernetes']],
    ['Strong knowledge of the AWS stack; 3-5 years', ['AWS', 'stack']],
  ])('takes from the English requirement %j only the terms worth covering', (item, terms) => {
    expect(measureKeywordCoverage('', { keywords: [], mustHave: [item], niceToHave: [] }).missing).toEqual(terms);
  });

  it('gives ratio 0 without terms', () => {
    expect(measureKeywordCoverage('任何', [])).toEqual({ covered: [], missing: [], total: 0, ratio: 0 });
  });

  it('keeps a resume rendering usable as coverage input', () => {
    const text = resumeToPlainText(analystResume());
    expect(measureKeywordCoverage(text, ['SQL', 'Tableau']).covered).toEqual(['SQL']);
  });
});

describe('extractFacts', () => {
  it.each([
    [
      '2021年7月主导了3个项目，提升效率35%',
      {},
      [
        { kind: 'date', label: '2021年7月', parts: [2021, 7] },
        { kind: 'quantity', label: '3个项目', value: 3, unit: '个项目' },
        { kind: 'quantity', label: '35%', value: 35, unit: '%' },
      ],
    ],
    ['2019-2023', {}, []],
    ['2019-2023', { period: true }, [{ kind: 'date', label: '2019', parts: [2019] }, { kind: 'date', label: '2023', parts: [2023] }]],
    ['耗时200毫秒', {}, [{ kind: 'quantity', label: '200毫秒', value: 200, unit: 'ms' }]],
    ['营收１，２００万元，增长−3.5%', {}, [{ kind: 'quantity', label: '1,200万元', value: 1200, unit: '万元' }, { kind: 'quantity', label: '−3.5%', value: -3.5, unit: '%' }]],
    ['2020年入职，QPS 提升到 5000 qps，v2.5倍', {}, [{ kind: 'date', label: '2020年', parts: [2020] }, { kind: 'quantity', label: '5000 qps', value: 5000, unit: 'qps' }]],
    ['2024-03-15 上线 3 个月', {}, [{ kind: 'date', label: '2024-03-15', parts: [2024, 3, 15] }, { kind: 'quantity', label: '3 个月', value: 3, unit: '个月' }]],
  ])('%s %o', (text, options, facts) => {
    expect(extractFacts(text, options)).toEqual(facts);
  });
});

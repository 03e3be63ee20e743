// Stored job postings as the host lists them, for the jobs page's browser tests.
export const duties =
  '岗位职责：\n1. 负责搭建业务数据看板，跟进核心经营指标；\n2. 输出月度销售分析报告，支持业务决策；\n任职要求：\n1. 熟练使用 SQL 做数据分析；\n2. 熟悉 Excel 与数据可视化工具。';

export function posting(index: number, fields: Record<string, unknown> = {}) {
  return {
    id: `manual:${String(index).padStart(8, '0')}`,
    title: `岗位 ${index}`,
    url: '',
    company: `公司 ${index}`,
    city: '杭州',
    salary: '面议',
    source: 'manual',
    sourceLabel: '手动粘贴',
    official: false,
    posting: null,
    parsed: null,
    rawText: duties,
    createdAtEpochMs: 1,
    updatedAtEpochMs: 1,
    ...fields,
  };
}

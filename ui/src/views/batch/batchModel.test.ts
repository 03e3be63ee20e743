import { describe, expect, it } from 'vitest';
import { createGenerationTracker } from '../../desktop/useGenerationSteps';
import type { JobPosting } from '../../jobs/records';
import { batchFactSource, batchOutcome, filterPostings, usablePostings } from './batchModel';

const posting = (id: string, overrides: Partial<JobPosting>): JobPosting => ({
  id,
  title: '',
  url: '',
  company: '',
  city: '',
  salary: '',
  source: 'manual',
  sourceLabel: '',
  official: false,
  posting: null,
  parsed: null,
  rawText: '',
  ...overrides,
});

const longText = '岗位职责：负责销售数据分析与报表搭建，维护数据看板，跟进业务指标变化，输出周报与专题分析。任职要求：熟练使用 SQL 与 Python，有零售行业经验者优先。'.repeat(2);

const library = [
  posting('a', { title: 'Data Analyst', company: 'Acme', city: 'Shanghai', parsed: { mustHave: ['SQL'] } }),
  posting('b', { title: 'Designer', company: 'Studio', parsed: { keywords: ['Figma'] } }),
  posting('c', { title: 'BI Engineer', company: 'ACME Retail', city: 'Hangzhou', rawText: longText }),
];

describe('batch postings', () => {
  it('lists only postings with a usable context, labelled title · company · city', () => {
    expect(usablePostings(library).map((entry) => [entry.posting.id, entry.label])).toEqual([
      ['a', 'Data Analyst · Acme · Shanghai'],
      ['c', 'BI Engineer · ACME Retail · Hangzhou'],
    ]);
  });

  it.each([
    ['acme', ['a', 'c']],
    ['  HANGZHOU ', ['c']],
    ['analyst · acme', ['a']],
    ['', ['a', 'c']],
    ['nothing', []],
  ])('filter %j', (filter, ids) => {
    expect(filterPostings(usablePostings(library), filter).map((entry) => entry.posting.id)).toEqual(ids);
  });

  it('names the fact source and counts the run', () => {
    const [a, c] = usablePostings(library);
    expect([batchFactSource(a.context), batchFactSource(c.context)]).toEqual(['parsed', 'description']);
    const tracker = createGenerationTracker();
    expect(batchOutcome([a, c], { a: { status: 'done', documentId: 'd', tracker }, c: { status: 'failed', message: 'quota', tracker } })).toEqual({
      done: 1,
      failed: 1,
      failures: [{ title: 'BI Engineer', message: 'quota' }],
    });
  });
});

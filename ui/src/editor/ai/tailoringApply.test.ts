import { describe, expect, it, vi } from 'vitest';
import type { Resume } from '../../records/document';
import { citesProfile } from './jobTailoringEngine';
import { changesClipboardText, commitTailoring, fitTailoringProposal, pointView, type TailoringProposal } from './tailoringApply';
import { testResume } from './testResume';

const job = { jobId: 'job-1', title: 'Backend Engineer', company: 'Acme', city: '', salary: '', mustHave: ['Go'] };
const workItems = [{ id: 'w1', company: 'Acme', description: 'Led a team', highlights: ['Built the Go gateway', 'Shipped v1'] }];
const proposal: TailoringProposal = {
  updates: { 's-work': { items: workItems } },
  changes: [
    { sectionId: 's-work', itemId: 'w1', sectionTitle: 'Work Experience', itemTitle: 'Engineer', bullets: ['Built the Go gateway', 'Shipped v1'], before: ['Shipped v1'], points: [] },
    { sectionId: 's-sum', itemId: 's-sum', sectionTitle: 'Summary', bullets: ['Go engineer'], before: [], points: [] },
  ],
};

describe('fitting a tailoring proposal', () => {
  it('fits the proposed contents with every unchanged section locked', async () => {
    const fit = vi.fn(async (resume: Resume, _options: { job: unknown; lockedSectionIds: readonly string[] }) => resume);
    const outcome = await fitTailoringProposal(testResume(), proposal, job, fit);
    expect(outcome.kind).toBe('ready');
    expect(fit.mock.calls[0][1]).toEqual({ job, lockedSectionIds: ['s-info', 's-sum'] });
    expect(fit.mock.calls[0][0].sections[2].content).toEqual({ items: workItems });
  });

  it('asks again when the fitting altered a section, showing before and after', async () => {
    const trimmed = { items: [{ ...workItems[0], highlights: ['Built the Go gateway'] }] };
    const fit = async (resume: Resume) => ({ ...resume, sections: resume.sections.map((section) => (section.id === 's-work' ? { ...section, content: trimmed } : section)) });
    const outcome = await fitTailoringProposal(testResume(), proposal, job, fit);
    expect(outcome).toMatchObject({ kind: 'confirm', alterations: [{ sectionId: 's-work', title: 'Work Experience', before: { items: workItems }, after: trimmed }] });
  });
});

describe('committing a tailoring', () => {
  const posting = { id: 'job-1', rawText: 'We hire.', parsed: { title: 'Backend', responsibilities: ['APIs'], mustHave: ['Go'], keywords: ['Go'], niceToHave: [] } };
  const run = (current: unknown, { same = true, committed = true } = {}) =>
    commitTailoring({
      base: testResume(),
      fitted: testResume(),
      shownPosting: posting,
      rereadPosting: async () => current,
      stillSameChanges: async () => same,
      commit: () => committed,
      staleText: 'stale',
    });

  it('commits while the posting reads as before, whatever else of it changed', async () => {
    expect(await run({ ...posting, parsed: { ...posting.parsed, niceToHave: ['Rust'] }, updatedAtEpochMs: 9 })).toBeNull();
  });

  it.each([
    ['a changed must-have', { ...posting, parsed: { ...posting.parsed, mustHave: ['Java'] } }, {}],
    ['a changed raw text', { ...posting, rawText: 'We hire more.' }, {}],
    ['a changed parsed title', { ...posting, parsed: { ...posting.parsed, title: 'Frontend' } }, {}],
    ['a deleted posting', null, {}],
    ['changes that differ with the current profile', posting, { same: false }],
    ['an editor that moved on', posting, { committed: false }],
  ])('refuses %s', async (_name, current, options) => {
    expect(await run(current, options)).toBe('stale');
  });
});

it('copies the bullets of every change, changes apart by a blank line', () => {
  expect(changesClipboardText(proposal.changes)).toBe('Built the Go gateway\nShipped v1\n\nGo engineer');
});

describe('the evidence behind a tailoring point', () => {
  const evidence = [
    { id: 'w1', sectionType: 'work_experience', sectionTitle: 'Work Experience', entryLabel: 'Acme Engineer', text: '', facts: [], skills: [] },
    { id: 'profile:0:p1', sectionType: 'projects', sectionTitle: 'Projects', text: '', facts: [], skills: [], source: 'profile' as const },
  ];
  const point = (evidenceId: string, quote = 'Cut latency by 40% in 2023') => ({ text: quote, requirement: 'Go', evidenceId, quote });

  it('names its source, section and entry, and the figures of its quote', () => {
    expect(pointView(point('w1'), evidence)).toEqual({ requirement: 'Go', source: 'resume', sectionTitle: 'Work Experience', entryTitle: 'Acme Engineer', quote: 'Cut latency by 40% in 2023', figures: ['2023', '40%'] });
    expect(pointView(point('profile:0:p1', 'Led a team'), evidence)).toMatchObject({ source: 'profile', entryTitle: '', figures: [] });
  });

  it('tells whether a proposal cites the career profile', () => {
    const run = (evidenceId: string) => ({
      tailored: { summary: '', summaryPoints: [], sections: [], learningPlan: [], droppedItems: 0, droppedLearning: 0, validationWarnings: [] },
      evidence,
      warnings: [],
      proposal: { updates: {}, changes: [{ ...proposal.changes[0], points: [point(evidenceId)] }] },
    });
    expect(citesProfile(run('w1'))).toBe(false);
    expect(citesProfile(run('profile:0:p1'))).toBe(true);
  });
});

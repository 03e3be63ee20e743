import { describe, expect, it, vi } from 'vitest';
import type { Resume } from '../../records/document';
import { changesClipboardText, commitTailoring, fitTailoringProposal, type TailoringProposal } from './tailoringApply';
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

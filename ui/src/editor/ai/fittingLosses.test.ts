import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Resume } from '../../records/document';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { undoEdit, useCurrentResumeStore } from '../currentResumeStore';
import { useEditorUiStore } from '../editorUiStore';
import { applyAnalysisSuggestions } from './applySuggestions';
import { fittingLosses, type FittingLoss } from './fittingLosses';
import { testResume, testSection } from './testResume';

const work = (items: unknown[]) => testSection('s-work', 'work_experience', 'Work Experience', { items }, 2);
const job = (id: string, highlights: string[], description = 'Owned the platform') => ({ id, company: `Co ${id}`, position: 'Engineer', description, highlights });

describe('what a fitting takes away', () => {
  const before = testResume({ sections: [testResume().sections[1]!, work([job('a', ['A1', 'A2', 'A3']), job('b', ['B1']), { company: 'NoId', highlights: ['N1', 'N2'] }])] });

  it.each([
    ['nothing when only the order changed', [work([{ company: 'NoId', highlights: ['N1', 'N2'] }, job('b', ['B1']), job('a', ['A1', 'A2', 'A3'])])], []],
    ['a whole entry, named by its label', [work([job('a', ['A1', 'A2', 'A3']), { company: 'NoId', highlights: ['N1', 'N2'] }])], [{ kind: 'entry', section: 'Work Experience', entry: 'Co b Engineer', line: '' }]],
    [
      'single lines of the entries that stay, matched by id or by label',
      [work([job('b', ['B1']), job('a', ['A3']), { company: 'NoId', highlights: ['N2'] }])],
      [
        { kind: 'line', section: 'Work Experience', entry: 'Co a Engineer', line: 'A1' },
        { kind: 'line', section: 'Work Experience', entry: 'Co a Engineer', line: 'A2' },
        { kind: 'line', section: 'Work Experience', entry: 'NoId', line: 'N1' },
      ],
    ],
    ['an emptied description as a removed line', [work([job('a', ['A1', 'A2', 'A3'], ''), job('b', ['B1']), { company: 'NoId', highlights: ['N1', 'N2'] }])], [{ kind: 'line', section: 'Work Experience', entry: 'Co a Engineer', line: 'Owned the platform' }]],
  ])('%s', (_name, fittedSections, expected) => {
    const fitted = { ...before, sections: [before.sections[0]!, ...fittedSections] };
    expect(fittingLosses(before, fitted)).toEqual(expected);
  });

  it('shows a shortened text with what is left of it', () => {
    const fitted = { ...before, sections: [{ ...before.sections[0]!, content: { text: 'Built APIs.' } }, before.sections[1]!] };
    expect(fittingLosses(before, fitted)).toEqual([{ kind: 'shortened', section: 'Summary', entry: '', line: 'Built APIs. Built APIs again.', shortenedTo: 'Built APIs.' }]);
  });
});

describe('applying a suggestion when the fitting would take something away', () => {
  const store = () => useCurrentResumeStore.getState();
  const longWork = work(Array.from({ length: 9 }, (_, index) => job(`w${index}`, [1, 2, 3, 4, 5].map((line) => `Entry ${index} line ${line}`))));
  const long = testResume({ sections: [testResume().sections[1]!, longWork] });
  // The fitting a long resume gets: the two last entries and two highlights of each other go.
  const fit = async (resume: Resume) => {
    const items = (resume.sections[1]!.content.items as ReturnType<typeof job>[]).slice(0, 7).map((item) => ({ ...item, highlights: item.highlights.slice(0, 3) }));
    return { ...resume, themeConfig: { ...resume.themeConfig, fontScale: 0.9 }, sections: [resume.sections[0]!, { ...resume.sections[1]!, content: { items } }] };
  };
  const suggestion = [{ section: 'summary', current: 'Built APIs', suggested: 'Designed APIs' }];
  let bridge: FakeBridge;

  beforeEach(() => {
    vi.useFakeTimers();
    bridge = installFakeBridge({ save_document: (args) => args.input });
    store().reset();
    useEditorUiStore.getState().clearHistory();
    store().setResume(long);
  });
  afterEach(() => {
    store().reset();
    bridge.remove();
    vi.useRealTimers();
  });

  it.each([
    ['the fitted resume', 'fitted' as const, 7, 3, 0.9],
    ['the suggestion without fitting', 'unfitted' as const, 9, 5, long.themeConfig.fontScale],
  ])('commits %s on the user’s choice, as one undo step', async (_name, choice, entries, highlights, fontScale) => {
    const choose = vi.fn(async (_losses: FittingLoss[]) => choice);
    const base = store().currentResume!;
    const outcome = await applyAnalysisSuggestions({ base, suggestions: suggestion, indices: [0], keywordMatches: [], fit, choose, commit: (from, proposed) => store().commitTailorDraft(from, proposed), changedText: 'changed' });
    expect(outcome).toEqual({ applied: [0], failed: [], error: null });
    const losses = choose.mock.calls[0]![0];
    expect(losses.filter((loss) => loss.kind === 'entry').map((loss) => loss.entry)).toEqual(['Co w7 Engineer', 'Co w8 Engineer']);
    expect(losses.filter((loss) => loss.kind === 'line')).toHaveLength(7 * 2);
    const items = store().sections[1]!.content.items as ReturnType<typeof job>[];
    expect([items.length, items[0]!.highlights.length, store().currentResume!.themeConfig.fontScale]).toEqual([entries, highlights, fontScale]);
    expect(store().sections[0]!.content.text).toBe('Designed APIs. Built APIs again.');
    undoEdit();
    expect(store().currentResume).toBe(base);
  });
});

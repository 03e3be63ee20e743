import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Resume, ResumeSection } from '../records/document';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { canUndo, redoEdit, saveBeforeLeaving, undoEdit, useCurrentResumeStore } from './currentResumeStore';
import { useEditorUiStore } from './editorUiStore';

const at = '2026-01-02T03:04:05.000Z';

function section(id: string, type: string, content: Record<string, unknown>, sortOrder: number): ResumeSection {
  return { id, resumeId: 'doc-1', type, title: type, sortOrder, visible: true, content, createdAt: at, updatedAt: at };
}

function resume(): Resume {
  return {
    id: 'doc-1',
    userId: 'desktop-workspace',
    title: 'Resume',
    template: 'classic',
    language: 'zh',
    isDefault: false,
    targetJobTitle: null,
    targetCompany: 'Acme',
    themeConfig: { primaryColor: '#111111', accentColor: '#222222', fontFamily: 'Inter', fontSize: 'medium', lineSpacing: 1.5, margin: { top: 24, right: 24, bottom: 24, left: 24 }, sectionSpacing: 16, avatarStyle: 'oneInch', fontScale: 1.2 },
    createdAt: at,
    updatedAt: at,
    sections: [section('s-info', 'personal_info', { fullName: 'Li Lei', linkedin: 'in/li' }, 0), section('s-sum', 'summary', { text: '' }, 1)],
  };
}

const store = () => useCurrentResumeStore.getState();
const saves = (bridge: FakeBridge) => bridge.calls.filter((call) => call.command === 'save_document');

let bridge: FakeBridge;
beforeEach(() => {
  vi.useFakeTimers();
  bridge = installFakeBridge({ save_document: (args) => args.input });
  store().reset();
  useEditorUiStore.getState().clearHistory();
  store().setResume(resume());
});
afterEach(() => {
  store().reset();
  bridge.remove();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('debounced saving', () => {
  it('sends one save_document with the whole document 500 ms after the last of five edits', async () => {
    for (const text of ['a', 'ab', 'abc', 'abcd', 'abcde']) {
      store().updateSection('s-sum', { text });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(saves(bridge)).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(399);
    expect(saves(bridge)).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves(bridge)).toHaveLength(1);
    expect(saves(bridge)[0]!.args.input).toEqual({
      id: 'doc-1',
      title: 'Resume',
      template: 'classic',
      language: 'zh',
      themeJson: JSON.stringify(resume().themeConfig),
      targetJobTitle: null,
      targetCompany: 'Acme',
      sections: [
        { id: 's-info', documentId: 'doc-1', sectionType: 'personal_info', title: 'personal_info', sortOrder: 0, visible: true, content: { fullName: 'Li Lei', linkedin: 'in/li' }, createdAtEpochMs: Date.parse(at), updatedAtEpochMs: Date.parse(at) },
        { id: 's-sum', documentId: 'doc-1', sectionType: 'summary', title: 'summary', sortOrder: 1, visible: true, content: { text: 'abcde' }, createdAtEpochMs: Date.parse(at), updatedAtEpochMs: Date.parse(at) },
      ],
    });
    expect(store().isDirty).toBe(false);
  });

  it('keeps an edit made while a save runs dirty, and saves it with its own timer', async () => {
    let finish: (value: unknown) => void = () => {};
    bridge.handlers.save_document = () => new Promise((resolve) => (finish = resolve));
    store().updateSection('s-sum', { text: 'first' });
    await vi.advanceTimersByTimeAsync(500);
    expect(store().isSaving).toBe(true);
    store().updateSection('s-sum', { text: 'second' });
    finish(null);
    await vi.advanceTimersByTimeAsync(0);
    expect(store().isDirty).toBe(true);
    bridge.handlers.save_document = () => null;
    await vi.advanceTimersByTimeAsync(500);
    expect(saves(bridge).map((call) => (call.args.input as { sections: { content: unknown }[] }).sections[1]!.content)).toEqual([{ text: 'first' }, { text: 'second' }]);
    expect(store().isDirty).toBe(false);
  });

  it('keeps a failed save visible and dirty until a later save succeeds', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.handlers.save_document = () => {
      throw 'failed to save document: database is locked';
    };
    store().updateSection('s-sum', { text: 'x' });
    await vi.advanceTimersByTimeAsync(500);
    expect(store()).toMatchObject({ isDirty: true, isSaving: false, saveError: 'failed to save document: database is locked' });
    bridge.handlers.save_document = () => null;
    store().updateSection('s-sum', { text: 'xy' });
    await vi.advanceTimersByTimeAsync(500);
    expect(store()).toMatchObject({ isDirty: false, saveError: null });
  });

  it('never sends a resume that is not the stored document', async () => {
    store().setResume(resume(), { unsavableReason: 'not found' });
    store().updateSection('s-sum', { text: 'lost?' });
    await vi.advanceTimersByTimeAsync(1000);
    await store().forceSave();
    expect(saves(bridge)).toHaveLength(0);
    expect(store().isDirty).toBe(true);
  });

  it('sends a change still waiting for its timer when the editor is left', async () => {
    store().updateSection('s-sum', { text: 'typed just before leaving' });
    saveBeforeLeaving(() => {});
    expect(store().currentResume).toBeNull();
    await vi.advanceTimersByTimeAsync(1000);
    expect(saves(bridge)).toHaveLength(1);
    expect((saves(bridge)[0]!.args.input as { sections: { content: unknown }[] }).sections[1]!.content).toEqual({ text: 'typed just before leaving' });
  });

  it('reports a failed save on leaving to the caller', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.handlers.save_document = () => {
      throw 'failed to save document: disk full';
    };
    const failures: string[] = [];
    store().setTitle('Renamed');
    saveBeforeLeaving((message) => failures.push(message));
    await vi.advanceTimersByTimeAsync(0);
    expect(failures).toEqual(['failed to save document: disk full']);
  });
});

describe('undo and redo', () => {
  const types = () => store().sections.map((entry) => entry.type);

  it('undo after adding a section removes it, and redo brings it back', () => {
    store().addSection(section('s-new', 'languages', { items: [] }, 2));
    expect(types()).toEqual(['personal_info', 'summary', 'languages']);
    undoEdit();
    expect(types()).toEqual(['personal_info', 'summary']);
    redoEdit();
    expect(types()).toEqual(['personal_info', 'summary', 'languages']);
    undoEdit();
    expect(types()).toEqual(['personal_info', 'summary']);
  });

  it('undoes an edit the AI stored as one step, and saves the resume as it was before it', async () => {
    store().updateSection('s-sum', { text: 'mine' });
    await vi.advanceTimersByTimeAsync(500);
    const stored = { ...resume(), sections: [resume().sections[0]!, section('s-sum', 'summary', { text: 'rewritten by the AI' }, 1)] };
    store().showStoredEdit(stored);
    expect(store().sections[1]!.content).toEqual({ text: 'rewritten by the AI' });
    expect(canUndo(useEditorUiStore.getState().undoStack.length, store().lastTailorDraft, store().currentResume)).toBe(true);
    undoEdit();
    expect(store().sections[1]!.content).toEqual({ text: 'mine' });
    await vi.advanceTimersByTimeAsync(500);
    const sent = saves(bridge).at(-1)!.args.input as { sections: { id: string; content: unknown }[] };
    expect(sent.sections.find((entry) => entry.id === 's-sum')!.content).toEqual({ text: 'mine' });
  });

  it('redo restores exactly what was on show before the undo, through several steps', () => {
    for (const text of ['one', 'two', 'three']) store().updateSection('s-sum', { text });
    const summary = () => store().sections[1]!.content.text;
    undoEdit();
    undoEdit();
    expect(summary()).toBe('one');
    redoEdit();
    expect(summary()).toBe('two');
    redoEdit();
    expect(summary()).toBe('three');
    expect(useEditorUiStore.getState().redoStack).toHaveLength(0);
    store().updateSection('s-sum', { text: 'four' });
    undoEdit();
    expect(summary()).toBe('three');
  });

  it('takes no snapshot for theme changes, and keeps the newest 50 snapshots', () => {
    store().updateTheme({ accentColor: '#ff0000' });
    expect(useEditorUiStore.getState().undoStack).toHaveLength(0);
    undoEdit();
    expect(store().currentResume!.themeConfig.accentColor).toBe('#ff0000');
    for (let step = 0; step < 60; step++) store().updateSection('s-sum', { text: String(step) });
    const stack = useEditorUiStore.getState().undoStack;
    expect(stack).toHaveLength(50);
    expect(stack[0]!.sections[1]!.content.text).toBe('9');
  });

  it('undoes an applied AI proposal first, and falls back to the snapshots once the resume changed', () => {
    store().updateSection('s-sum', { text: 'mine' });
    const base = store().currentResume!;
    const proposal = { ...base, sections: [base.sections[0]!, { ...base.sections[1]!, content: { text: 'proposed' } }] };
    expect(store().commitTailorDraft(base, { ...proposal, id: 'other' })).toBe(false);
    expect(store().commitTailorDraft(base, proposal)).toBe(true);
    expect(canUndo(1, store().lastTailorDraft, store().currentResume)).toBe(true);
    expect(store().commitTailorDraft(base, proposal)).toBe(false);
    undoEdit();
    expect(store().sections[1]!.content.text).toBe('mine');
    expect(store().lastTailorDraft).toBeNull();

    const again = store().currentResume!;
    store().commitTailorDraft(again, { ...again, sections: [again.sections[0]!, { ...again.sections[1]!, content: { text: 'second proposal' } }] });
    store().setTitle('touched');
    expect(store().undoTailorDraft()).toBe(false);
    undoEdit();
    expect(store().sections[1]!.content.text).toBe('');
  });
});

describe('section edits', () => {
  it('overlays patches key by key and leaves keys the form does not show', () => {
    store().updateSection('s-info', { fullName: 'Han Meimei' });
    expect(store().sections[0]!.content).toEqual({ fullName: 'Han Meimei', linkedin: 'in/li' });
    expect(store().currentResume!.sections).toBe(store().sections);
  });

  it('drops a theme key patched to undefined from the saved text', async () => {
    store().updateTheme({ fontScale: undefined });
    await vi.advanceTimersByTimeAsync(500);
    expect(JSON.parse((saves(bridge)[0]!.args.input as { themeJson: string }).themeJson)).not.toHaveProperty('fontScale');
  });
});

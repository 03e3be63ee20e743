import { beforeEach, describe, expect, it } from 'vitest';
import type { Resume, ResumeSection } from '../../records/document';
import { sampleResume } from '../../testing/sampleResume';
import { createPrintPreviewController, type PreviewPdfDocument, type PrintPreviewServices } from './PrintPreviewController';
import { clearPreviewPdfCache, lookupPreviewPdf, previewPdfCacheKeys, storePreviewPdf } from './previewPdfCache';
import { previewKey } from './previewKey';

interface FakeDocument extends PreviewPdfDocument {
  closed: boolean;
  bytes: number[];
}

// Services that make a fake PDF of as many pages as the resume has visible sections, and can
// hold a print until the test lets it finish.
function fakeServices() {
  const held: (() => void)[] = [];
  const calls = { prints: 0, loads: 0, pages: [] as number[], signals: [] as AbortSignal[] };
  let holdPrints = false;
  let failWith: unknown = null;
  const makeDocument = (bytes: number[]): FakeDocument => ({ pageCount: bytes[0], bytes, closed: false, close() { this.closed = true; } });
  const services: PrintPreviewServices = {
    async renderPrintPdf(document: Resume, signal: AbortSignal) {
      calls.prints += 1;
      calls.signals.push(signal);
      if (holdPrints) await new Promise<void>((resolve) => held.push(resolve));
      if (failWith !== null) throw failWith;
      const bytes = [document.sections.filter((section) => section.visible).length, 37];
      return { document: makeDocument(bytes), receipt: { bytes, bytesWritten: bytes.length } };
    },
    async loadPdfPages(bytes) {
      calls.loads += 1;
      return makeDocument(bytes);
    },
    async renderPdfPage(_document, index) {
      calls.pages.push(index);
      return { index, dataUrl: `data:image/png;base64,page${index}` };
    },
  };
  return {
    services,
    calls,
    hold: () => (holdPrints = true),
    release: () => held.splice(0).forEach((resolve) => resolve()),
    fail: (error: unknown) => (failWith = error),
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function edited(resume: Resume, text: string): ResumeSection[] {
  return resume.sections.map((section) => (section.type === 'summary' ? { ...section, content: { text } } : section));
}

beforeEach(() => clearPreviewPdfCache());

describe('PrintPreviewController', () => {
  it('prints the new template by itself after a switch of template', async () => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    controller.sync(resume, resume.sections);
    await settle();
    const switched = { ...resume, template: 'modern' };
    controller.sync(switched, switched.sections);
    expect(controller.getState().phase).toBe('generating');
    await settle();
    expect(controller.getState().phase).toBe('current');
    expect(fake.calls.prints).toBe(2);
  });

  it('makes the first PDF on the first sync, then marks an edit outdated until refresh', async () => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    controller.sync(resume, resume.sections);
    expect(controller.getState().phase).toBe('generating');
    await settle();
    expect(controller.getState()).toMatchObject({ phase: 'current', pageCount: 9, currentPage: 1 });
    expect(Object.keys(controller.getState().pageImages)).toEqual(['0', '1']);

    const changed = edited(resume, 'changed');
    controller.sync(resume, changed);
    expect(controller.getState().phase).toBe('outdated');
    expect(controller.getState().pageCount).toBe(9);
    expect(fake.calls.prints).toBe(1);

    await controller.refresh();
    expect(controller.getState().phase).toBe('current');
    expect(fake.calls.prints).toBe(2);
    controller.sync(resume, resume.sections);
    expect(controller.getState().phase).toBe('outdated');
    await controller.refresh();
    expect(fake.calls.prints).toBe(2);
    expect(fake.calls.loads).toBe(1);
  });

  it('discards a PDF whose content is no longer wanted when it arrives', async () => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    fake.hold();
    controller.sync(resume, resume.sections);
    const other = sampleResume();
    other.id = 'another';
    controller.sync(other, other.sections);
    fake.release();
    await settle();
    fake.release();
    await settle();
    expect(controller.getState().phase).toBe('current');
    expect(lookupPreviewPdf(previewKey(resume, resume.sections, 'pdf'), 'pdf', false)).toBeNull();
  });

  // A fitting prints a few times; one nobody waits for must stop, not print beside the next.
  it.each([
    ['a switch of template', (resume: Resume) => [{ ...resume, template: 'modern' }, resume.sections] as const],
    ['an edit', (resume: Resume) => [resume, edited(resume, 'changed')] as const],
    ['another resume', (resume: Resume) => [{ ...resume, id: 'another' }, resume.sections] as const],
  ])('ends the print of a PDF no longer wanted after %s, and only that one', async (_change, change) => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    controller.sync(resume, resume.sections);
    await settle();
    controller.sync({ ...resume, template: 'compact' }, resume.sections);
    fake.hold();
    const [next, sections] = change({ ...resume, template: 'compact' });
    expect(fake.calls.signals.map((signal) => signal.aborted)).toEqual([false, false]);
    controller.sync(next, sections);
    expect(fake.calls.signals[1].aborted).toBe(true);
    expect(fake.calls.signals.slice(2).map((signal) => signal.aborted)).toEqual(fake.calls.signals.length > 2 ? [false] : []);
    // Back to the content whose print was ended: it is printed again.
    controller.sync({ ...resume, template: 'compact' }, resume.sections);
    fake.release();
    await settle();
    fake.release();
    await settle();
    expect(controller.getState().phase).toBe('current');
    expect(fake.calls.signals.at(-1)!.aborted).toBe(false);
  });

  it('reports a failure with its message and recovers on refresh', async () => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    fake.fail(new Error('loadPdfPages: bytes are not a PDF (missing %PDF- header)'));
    controller.sync(resume, resume.sections);
    await settle();
    expect(controller.getState()).toMatchObject({ phase: 'failed', errorMessage: 'loadPdfPages: bytes are not a PDF (missing %PDF- header)' });
    fake.fail('plain text');
    await controller.refresh();
    expect(controller.getState().errorMessage).toBe('plain text');
    fake.fail({});
    await controller.refresh();
    expect(controller.getState().errorMessage).toBe('Unknown error');
    fake.fail(null);
    await controller.refresh();
    expect(controller.getState()).toMatchObject({ phase: 'current', errorMessage: '' });
  });

  // Between two pages equally far from the current one the earlier stays.
  it('clamps page jumps and keeps the six images nearest the current page', async () => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    controller.sync(resume, resume.sections);
    await settle();
    await controller.goToPage(0);
    expect(controller.getState().currentPage).toBe(1);
    await controller.goToPage(42.7);
    expect(controller.getState().currentPage).toBe(9);
    await controller.goToPage(Number.NaN);
    expect(controller.getState().currentPage).toBe(1);
    await controller.goToPage(5);
    await controller.renderPages([2, 3, 4, 5, 6, 7, 8]);
    expect(Object.keys(controller.getState().pageImages).map(Number).sort((a, b) => a - b)).toEqual([1, 2, 3, 4, 5, 6]);
  });

  it('empties the shared cache and returns to idle for another resume', async () => {
    const fake = fakeServices();
    const controller = createPrintPreviewController(fake.services);
    const resume = sampleResume();
    controller.sync(resume, resume.sections);
    await settle();
    expect(previewPdfCacheKeys()).toHaveLength(1);
    controller.sync(null, []);
    expect(controller.getState()).toMatchObject({ phase: 'idle', pageCount: 0 });
    expect(previewPdfCacheKeys()).toEqual([]);
  });
});

describe('previewPdfCache', () => {
  const entry = (key: string, anonymized = false) => ({ key, mode: 'pdf', bytes: [1], bytesWritten: 1, anonymized });

  it('holds the newest 8 entries and re-storing a key makes it the newest', () => {
    for (let index = 0; index < 8; index += 1) storePreviewPdf(entry(`k${index}`));
    storePreviewPdf(entry('k0'));
    storePreviewPdf(entry('k8'));
    expect(previewPdfCacheKeys()).toEqual(['k2', 'k3', 'k4', 'k5', 'k6', 'k7', 'k0', 'k8'].map((key) => `${key}|plain`));
    expect(lookupPreviewPdf('k1', 'pdf', false)).toBeNull();
  });

  it('tells plain and anonymised PDFs apart and matches the mode', () => {
    storePreviewPdf(entry('k', true));
    expect(lookupPreviewPdf('k', 'pdf', false)).toBeNull();
    expect(lookupPreviewPdf('k', 'pdf', true)).not.toBeNull();
    expect(lookupPreviewPdf('k', 'html', true)).toBeNull();
  });
});

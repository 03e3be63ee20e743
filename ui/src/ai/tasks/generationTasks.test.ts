import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { aiStreamEvent } from '../../testing/aiStreamEvents';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { starterTemplate } from '../generation/generatedResume';
import type { StarterGeneration } from '../generation/starterGeneration';
import type { TailoredGenerationInput, TailoringProgress } from '../generation/tailoredGeneration';
import type { GenerationCallOptions, GenerationEngine, GenerationTaskRequest } from './generationEngine';
import {
  cancelGenerationTask,
  clearFinishedTasks,
  dismissGenerationTask,
  getGenerationTask,
  GENERATION_TASK_FINISHED,
  keepReviewedTask,
  startGenerationTask,
  useGenerationTasks,
  type GenerationTask,
} from './generationTasks';
import { taskSummary } from './GenerationTaskPanel';

const labels = { prepare: 'Prepare', model: 'Model', validate: 'Validate', fit: 'Fit', save: 'Save' };

function request(overrides: Partial<GenerationTaskRequest> = {}): GenerationTaskRequest {
  return {
    jobTitle: 'Data Analyst',
    industry: '',
    skills: [],
    language: 'en',
    template: 'modern',
    profile: null,
    lockedSections: [],
    jobContext: null,
    mode: 'full',
    jobId: null,
    aiAuthored: false,
    labels,
    ...overrides,
  };
}

function gate<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

// An engine whose calls wait for the test; the model call ends the way a cancelled stream does.
function scriptedEngine() {
  const model = gate<StarterGeneration>();
  const calls: { name: string; options?: GenerationCallOptions; tailored?: TailoredGenerationInput }[] = [];
  let progress: TailoredGenerationInput['onProgress'];
  const waitForModel = (signal: AbortSignal | undefined) => {
    signal?.addEventListener('abort', () => model.reject(new Error('AI stream listener was disposed.')));
    return model.promise;
  };
  const engine: GenerationEngine = {
    generateResume: vi.fn(async (_request, options) => {
      calls.push({ name: 'resume', options });
      return waitForModel(options.signal);
    }),
    generateTailored: vi.fn(async (input) => {
      calls.push({ name: 'tailored', tailored: input });
      progress = input.onProgress;
      return waitForModel(input.signal);
    }),
    fitToOnePage: vi.fn(async (resume) => ({ ...resume, title: `${resume.title} (fitted)` })),
    errorText: (failure) => `shown: ${(failure as Error).message}`,
  };
  return { engine, model, calls, progress: (phase: TailoringProgress) => progress?.(phase) };
}

const stepStates = (id: string) => getGenerationTask(id)?.steps.map((step) => `${step.id}:${step.status}`);

let bridge: FakeBridge;
let finished: string[];
const onFinished = (event: Event) => finished.push((event as CustomEvent<{ taskId: string }>).detail.taskId);

beforeEach(() => {
  useGenerationTasks.setState({ tasks: [] });
  bridge = installFakeBridge({
    import_document: () => ({ id: 'doc-1' }),
    cancel_ai_stream: () => null,
  });
  finished = [];
  window.addEventListener(GENERATION_TASK_FINISHED, onFinished);
});

afterEach(() => {
  window.removeEventListener(GENERATION_TASK_FINISHED, onFinished);
  bridge.remove();
});

describe('generation task run', () => {
  it('runs model, validate, fit and save in turn and ends done with the stored document', async () => {
    const script = scriptedEngine();
    const id = startGenerationTask(request(), script.engine);
    expect(id).toMatch(/^generate-resume-/);
    expect(useGenerationTasks.getState().tasks[0]).toMatchObject({ id, title: 'Data Analyst', status: 'running' });
    await flush();
    expect(stepStates(id)).toEqual(['prepare:completed', 'model:running']);
    expect(script.calls[0].options?.requestId).toBe(id);

    script.model.resolve(starterTemplate('Draft', 'en', 'modern'));
    await flush();
    expect(getGenerationTask(id)).toMatchObject({ status: 'done', documentId: 'doc-1' });
    expect(stepStates(id)).toEqual(['prepare:completed', 'model:completed', 'validate:completed', 'fit:completed', 'save:completed']);
    const stored = bridge.calls.find((call) => call.command === 'import_document');
    expect(stored?.args).toEqual({ input: { ...starterTemplate('Draft', 'en', 'modern'), title: 'Draft Resume (fitted)' } });
    expect(finished).toEqual([id]);
  });

  it('holds a resume from a cut-off answer in review, naming what it lacks, and saves it only when kept', async () => {
    for (const keep of [true, false]) {
      bridge.calls.length = 0;
      const script = scriptedEngine();
      const id = startGenerationTask(request(), script.engine);
      await flush();
      const partial: StarterGeneration = { ...starterTemplate('Draft', 'en', 'modern'), unreadParts: ['skills', 'rest'] };
      script.model.resolve(partial);
      await flush();
      expect(getGenerationTask(id)).toMatchObject({ status: 'review', unreadParts: ['skills', 'rest'] });
      expect(stepStates(id)).toEqual(['prepare:completed', 'model:completed', 'validate:completed', 'fit:completed']);
      expect(bridge.calls.some((call) => call.command === 'import_document')).toBe(false);
      if (keep) {
        await keepReviewedTask(id);
        expect(getGenerationTask(id)).toMatchObject({ status: 'done', documentId: 'doc-1' });
        expect(bridge.calls.find((call) => call.command === 'import_document')?.args).toEqual({ input: { ...starterTemplate('Draft', 'en', 'modern'), title: 'Draft Resume (fitted)' } });
      } else {
        dismissGenerationTask(id);
        await keepReviewedTask(id);
        expect(getGenerationTask(id)).toBeUndefined();
        expect(bridge.calls.some((call) => call.command === 'import_document')).toBe(false);
      }
    }
  });

  it('cancelled in the model step: cancelled, model skipped, the host told, nothing saved', async () => {
    const script = scriptedEngine();
    const id = startGenerationTask(request(), script.engine);
    await flush();
    cancelGenerationTask(id);
    await flush();
    expect(getGenerationTask(id)?.status).toBe('cancelled');
    expect(stepStates(id)).toEqual(['prepare:completed', 'model:skipped']);
    expect(script.calls[0].options?.signal.aborted).toBe(true);
    expect(bridge.calls.filter((call) => call.command === 'cancel_ai_stream').map((call) => call.args)).toEqual([{ requestId: id }]);
    expect(bridge.calls.some((call) => call.command === 'import_document')).toBe(false);
    expect(script.engine.fitToOnePage).not.toHaveBeenCalled();
    expect(finished).toEqual([id]);

    // A second cancel, or one for a finished task, sends nothing more.
    cancelGenerationTask(id);
    expect(bridge.calls.filter((call) => call.command === 'cancel_ai_stream')).toHaveLength(1);
  });

  it('a cancel while the resume is being stored is refused: the task ends done with the stored resume to open', async () => {
    const save = gate<unknown>();
    bridge.handlers.import_document = () => save.promise;
    const script = scriptedEngine();
    const id = startGenerationTask(request(), script.engine);
    await flush();
    script.model.resolve(starterTemplate('Draft', 'en', 'modern'));
    await flush();
    expect(stepStates(id)?.at(-1)).toBe('save:running');
    cancelGenerationTask(id);
    expect(getGenerationTask(id)?.status).toBe('running');
    save.resolve({ id: 'doc-7' });
    await flush();
    expect(getGenerationTask(id)).toMatchObject({ status: 'done', documentId: 'doc-7' });
    expect(bridge.calls.some((call) => call.command === 'cancel_ai_stream')).toBe(false);
  });

  it('a failing cancel_ai_stream leaves the task cancelled', async () => {
    bridge.handlers.cancel_ai_stream = () => {
      throw 'stream already finished';
    };
    const script = scriptedEngine();
    const id = startGenerationTask(request(), script.engine);
    await flush();
    cancelGenerationTask(id);
    await flush();
    expect(getGenerationTask(id)?.status).toBe('cancelled');
  });

  it('a failure marks the task and its running step failed with the shown text', async () => {
    const script = scriptedEngine();
    const id = startGenerationTask(request({ jobTitle: '  ' }), script.engine);
    expect(getGenerationTask(id)?.title).toBe('Prepare');
    await flush();
    script.model.reject(new Error('quota'));
    await flush();
    expect(getGenerationTask(id)).toMatchObject({ status: 'failed', error: 'shown: quota' });
    expect(getGenerationTask(id)?.steps.at(-1)).toMatchObject({ id: 'model', status: 'failed', detail: 'shown: quota' });
    expect(finished).toEqual([id]);
  });

  it('a failed save is the save step failing', async () => {
    bridge.handlers.import_document = () => {
      throw 'failed to write database';
    };
    const script = scriptedEngine();
    const id = startGenerationTask(request(), script.engine);
    await flush();
    script.model.resolve(starterTemplate('Draft', 'en', 'modern'));
    await flush();
    expect(getGenerationTask(id)?.steps.at(-1)).toMatchObject({ id: 'save', status: 'failed' });
  });

  it('with a job or authorship the tailored path runs, its phases advancing the steps', async () => {
    const script = scriptedEngine();
    const id = startGenerationTask(request({ jobId: 'job-1', jobContext: { jobId: 'job-1', title: 'Analyst', company: 'Acme', city: '', salary: '' } }), script.engine);
    await flush();
    expect(script.calls.map((call) => call.name)).toEqual(['tailored']);
    expect(stepStates(id)).toEqual(['prepare:running']);
    script.progress('prompting');
    expect(stepStates(id)).toEqual(['prepare:completed', 'model:running']);
    script.progress('validating');
    script.progress('fitting');
    expect(stepStates(id)).toEqual(['prepare:completed', 'model:completed', 'validate:completed', 'fit:running']);
    script.model.resolve(starterTemplate('Tailored', 'en', 'modern'));
    await flush();
    expect(getGenerationTask(id)?.status).toBe('done');
    // The tailored generator fits its own layouts.
    expect(script.engine.fitToOnePage).not.toHaveBeenCalled();

    expect(script.calls[0].tailored).toMatchObject({ job: { jobId: 'job-1' }, manualTarget: null, requestId: id, aiAuthored: false });
  });

  it('hands the tailored generator the job only when the context is that job, else the typed target', async () => {
    const authored = scriptedEngine();
    startGenerationTask(request({ aiAuthored: true, industry: 'Retail' }), authored.engine);
    const stale = scriptedEngine();
    startGenerationTask(request({ jobId: 'job-2', jobContext: { jobId: 'job-1', title: 'Analyst', company: 'Acme', city: '', salary: '' } }), stale.engine);
    await flush();
    expect(authored.calls[0].tailored).toMatchObject({ job: null, manualTarget: { title: 'Data Analyst', industry: 'Retail' }, aiAuthored: true });
    expect(stale.calls[0].tailored).toMatchObject({ job: null, manualTarget: null });
  });

  it('stream events of the task fill its stream state; late events after cancelling change nothing', async () => {
    const script = scriptedEngine();
    const id = startGenerationTask(request(), script.engine);
    await flush();
    script.calls[0].options?.onEvent(aiStreamEvent(id, 'delta', { deltaText: 'Hel', accumulatedText: 'Hel' }));
    expect(getGenerationTask(id)?.stream).toMatchObject({ requestId: id, status: 'running', text: 'Hel' });
    cancelGenerationTask(id);
    script.calls[0].options?.onEvent(aiStreamEvent(id, 'delta', { deltaText: 'lo', accumulatedText: 'Hello' }));
    expect(getGenerationTask(id)?.stream.text).toBe('Hel');
  });
});

describe('dismissing tasks', () => {
  it('removes one task, and clearing keeps only running ones', async () => {
    const running = scriptedEngine();
    const failing = scriptedEngine();
    const keep = startGenerationTask(request(), running.engine);
    const fail = startGenerationTask(request(), failing.engine);
    const other = startGenerationTask(request(), scriptedEngine().engine);
    await flush();
    failing.model.reject(new Error('x'));
    cancelGenerationTask(other);
    await flush();
    expect(useGenerationTasks.getState().tasks.map((task) => task.id)).toEqual([other, fail, keep]);
    dismissGenerationTask(other);
    expect(useGenerationTasks.getState().tasks.map((task) => task.id)).toEqual([fail, keep]);
    clearFinishedTasks();
    expect(useGenerationTasks.getState().tasks.map((task) => task.id)).toEqual([keep]);
  });
});

describe('task panel summary', () => {
  const tasks = (...statuses: GenerationTask['status'][]) => statuses.map((status, index) => ({ id: String(index), status }) as GenerationTask);
  it.each([
    [['running', 'failed', 'running'], { key: 'running', count: 2 }],
    [['done', 'review', 'failed'], { key: 'review' }],
    [['done', 'failed', 'cancelled'], { key: 'failed' }],
    [['cancelled', 'cancelled'], { key: 'cancelled' }],
    [['cancelled', 'done'], { key: 'done' }],
  ] as const)('%j → %j', (statuses, summary) => {
    expect(taskSummary(tasks(...statuses))).toEqual(summary);
  });
});

// Resume generation as background tasks of the page: started from the generate dialog, watched
// in the task panel, cancelled, dismissed and opened. Each running task holds an abort controller
// beside the store; cancelling also tells the host to stop the task's stream.
import { create } from 'zustand';
import { createStreamState, makeRequestId, type AiStreamEvent, type AiStreamState } from '../../desktop/aiStream';
import { cancelAiStream, importDocument } from '../../desktop/client';
import { completeStep, failStep, startStep, trackStreamEvent, type GenerationStep, type GenerationTracker } from '../../desktop/useGenerationSteps';
import type { GeneratedResume } from '../generation/generatedResume';
import type { UnreadPart } from '../generation/starterGeneration';
import type { TailoringProgress } from '../generation/tailoredGeneration';
import { defaultGenerationEngine, type GenerationEngine, type GenerationTaskRequest } from './generationEngine';

// A task in review holds a resume built from part of an answer: nothing is saved until the user,
// who sees what the answer lacked, keeps it or lets it go.
export type GenerationTaskStatus = 'running' | 'review' | 'done' | 'failed' | 'cancelled';
export type GenerationStepId = 'prepare' | 'model' | 'validate' | 'fit' | 'save';

export interface GenerationTask {
  id: string;
  title: string;
  jobId: string | null;
  mode: GenerationTaskRequest['mode'];
  status: GenerationTaskStatus;
  steps: GenerationStep[];
  stream: AiStreamState;
  error: string;
  documentId?: string;
  unreadParts?: UnreadPart[];
  startedAt: number;
  finishedAt?: number;
}

interface GenerationTasksState {
  tasks: GenerationTask[];
}

export const useGenerationTasks = create<GenerationTasksState>()(() => ({ tasks: [] }));

export const GENERATION_TASK_FINISHED = 'generation-task-finished';

const controllers = new Map<string, AbortController>();
// The resumes of the tasks in review, with what their save step is called.
const reviewed = new Map<string, { record: GeneratedResume; saveLabel: string; errorText: GenerationEngine['errorText'] }>();

function setTasks(change: (tasks: GenerationTask[]) => GenerationTask[]) {
  useGenerationTasks.setState((state) => ({ tasks: change(state.tasks) }));
}

// Only a running task changes: once cancelled, late progress of its run is dropped.
function updateRunning(id: string, change: (task: GenerationTask) => GenerationTask) {
  setTasks((tasks) => tasks.map((task) => (task.id === id && task.status === 'running' ? change(task) : task)));
}

function failRunning(id: string, message: string) {
  updateRunning(id, (task) => {
    const running = [...task.steps].reverse().find((entry) => entry.status === 'running');
    const failed = running ? withTracker(task, (tracker) => failStep(tracker, running.id, message, Date.now())) : task;
    return { ...failed, status: 'failed', error: message, finishedAt: Date.now() };
  });
}

async function saveRecord(id: string, record: GeneratedResume, saveLabel: string) {
  updateRunning(id, (task) => withTracker(task, (tracker) => startStep(tracker, 'save', saveLabel, Date.now())));
  const stored = (await importDocument({ ...record })) as { id?: unknown } | null;
  const documentId = typeof stored?.id === 'string' ? stored.id : '';
  updateRunning(id, (task) => ({
    ...withTracker(task, (tracker) => completeStep(tracker, 'save', undefined, Date.now())),
    status: 'done',
    documentId,
    finishedAt: Date.now(),
  }));
}

function withTracker(task: GenerationTask, change: (tracker: GenerationTracker) => GenerationTracker): GenerationTask {
  const next = change({ steps: task.steps, stream: task.stream, progress: null, error: task.error });
  return { ...task, steps: next.steps, stream: next.stream, error: next.error };
}

const PHASE_STEPS: Record<TailoringProgress, GenerationStepId> = { prompting: 'model', validating: 'validate', fitting: 'fit' };

export function getGenerationTask(id: string): GenerationTask | undefined {
  return useGenerationTasks.getState().tasks.find((task) => task.id === id);
}

export function startGenerationTask(request: GenerationTaskRequest, engine: GenerationEngine = defaultGenerationEngine): string {
  const id = makeRequestId('generate-resume');
  const now = Date.now();
  const task: GenerationTask = {
    id,
    title: request.jobTitle.trim() || request.labels.prepare,
    jobId: request.jobId,
    mode: request.mode,
    status: 'running',
    steps: [{ id: 'prepare', label: request.labels.prepare, status: 'running', startedAt: now }],
    stream: { ...createStreamState(), requestId: id },
    error: '',
    startedAt: now,
  };
  const controller = new AbortController();
  controllers.set(id, controller);
  setTasks((tasks) => [task, ...tasks]);
  void runTask(id, request, controller.signal, engine);
  return id;
}

async function runTask(id: string, request: GenerationTaskRequest, signal: AbortSignal, engine: GenerationEngine) {
  const { labels } = request;
  const step = (stepId: GenerationStepId) => updateRunning(id, (task) => withTracker(task, (tracker) => startStep(tracker, stepId, labels[stepId], Date.now())));
  const onEvent = (event: AiStreamEvent) => updateRunning(id, (task) => withTracker(task, (tracker) => trackStreamEvent(tracker, event)));
  const throwIfAborted = () => {
    if (signal.aborted) throw signal.reason;
  };
  try {
    let record: GeneratedResume;
    let unread: UnreadPart[] = [];
    const jobGiven = Boolean(request.jobId || request.jobContext);
    if (jobGiven || request.aiAuthored) {
      record = await engine.generateTailored({
        // A context left over from another job is never used for this one.
        job: request.jobContext && request.jobContext.jobId === request.jobId ? request.jobContext : null,
        manualTarget: jobGiven ? null : { title: request.jobTitle, industry: request.industry },
        profile: request.profile,
        lockedSections: request.lockedSections,
        skills: request.skills,
        language: request.language,
        template: request.template,
        aiAuthored: request.aiAuthored,
        requestId: id,
        signal,
        onProgress: (phase, event) => (event ? onEvent(event) : step(PHASE_STEPS[phase])),
      });
    } else {
      step('model');
      const { unreadParts, ...generated } = await engine.generateResume(request, { requestId: id, signal, onEvent });
      unread = unreadParts ?? [];
      throwIfAborted();
      step('validate');
      updateRunning(id, (task) => withTracker(task, (tracker) => completeStep(tracker, 'validate', undefined, Date.now())));
      step('fit');
      record = await engine.fitToOnePage(generated, request);
    }
    throwIfAborted();
    if (unread.length > 0) {
      reviewed.set(id, { record, saveLabel: labels.save, errorText: engine.errorText });
      const parts = unread;
      updateRunning(id, (task) => ({ ...withTracker(task, (tracker) => completeStep(tracker, 'fit', undefined, Date.now())), status: 'review', unreadParts: parts }));
      return;
    }
    await saveRecord(id, record, labels.save);
  } catch (failure) {
    // A cancelled task was already marked; its run ends without another change.
    if (!signal.aborted) failRunning(id, engine.errorText(failure));
  } finally {
    controllers.delete(id);
    window.dispatchEvent(new CustomEvent(GENERATION_TASK_FINISHED, { detail: { taskId: id } }));
  }
}

// Once the resume is being stored the run can no longer be taken back: the save ends it, done
// with the stored resume to open, or failed.
export function isSaving(task: GenerationTask): boolean {
  return task.status === 'running' && task.steps.some((step) => step.id === 'save' && step.status === 'running');
}

export function cancelGenerationTask(id: string): void {
  const task = getGenerationTask(id);
  if (!task || task.status !== 'running' || isSaving(task)) return;
  controllers.get(id)?.abort();
  const now = Date.now();
  updateRunning(id, (running) => ({
    ...running,
    status: 'cancelled',
    steps: running.steps.map((entry) => (entry.status === 'running' ? { ...entry, status: 'skipped', finishedAt: now } : entry)),
    finishedAt: now,
  }));
  // The host may already have finished the stream; nothing is left to undo then.
  cancelAiStream(id).catch(() => undefined);
}

// Keeps the resume of a task in review: the task saves it as a finished run would.
// Saving what the user reviewed asks no model: the task's own engine words a failure.
export async function keepReviewedTask(id: string): Promise<void> {
  const held = reviewed.get(id);
  if (!held || getGenerationTask(id)?.status !== 'review') return;
  reviewed.delete(id);
  setTasks((tasks) => tasks.map((task) => (task.id === id ? { ...task, status: 'running' } : task)));
  try {
    await saveRecord(id, held.record, held.saveLabel);
  } catch (failure) {
    failRunning(id, held.errorText(failure));
  } finally {
    window.dispatchEvent(new CustomEvent(GENERATION_TASK_FINISHED, { detail: { taskId: id } }));
  }
}

export function dismissGenerationTask(id: string): void {
  reviewed.delete(id);
  setTasks((tasks) => tasks.filter((task) => task.id !== id));
}

export function clearFinishedTasks(): void {
  for (const task of useGenerationTasks.getState().tasks) if (task.status !== 'running') reviewed.delete(task.id);
  setTasks((tasks) => tasks.filter((task) => task.status === 'running'));
}

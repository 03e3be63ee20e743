// The step tracker that AI views and imports show their progress with: a list of named steps,
// the AI stream's state, an optional count and the current error.
import { useCallback, useMemo, useState } from 'react';
import { createStreamState, reduceStreamEvent, type AiStreamEvent, type AiStreamState } from './aiStream';

export type GenerationStepStatus = 'running' | 'completed' | 'skipped' | 'failed';

export interface GenerationStep {
  id: string;
  label: string;
  status: GenerationStepStatus;
  detail?: string;
  startedAt?: number;
  finishedAt?: number;
}

export interface GenerationProgress {
  completed: number;
  total: number;
}

export interface GenerationTracker {
  steps: GenerationStep[];
  stream: AiStreamState;
  progress: GenerationProgress | null;
  error: string;
}

export const createGenerationTracker = (): GenerationTracker => ({ steps: [], stream: createStreamState(), progress: null, error: '' });

function replaceOrAppend(steps: GenerationStep[], step: GenerationStep): GenerationStep[] {
  const index = steps.findIndex((existing) => existing.id === step.id);
  if (index < 0) return [...steps, step];
  return steps.map((existing, position) => (position === index ? step : existing));
}

function updateStep(steps: GenerationStep[], id: string, change: (step: GenerationStep) => GenerationStep): GenerationStep[] {
  return steps.map((step) => (step.id === id ? change(step) : step));
}

// Starting a step completes every running one: the tracker shows one phase at a time.
export function startStep(tracker: GenerationTracker, id: string, label: string, now: number): GenerationTracker {
  if (tracker.steps.some((step) => step.id === id && step.status === 'running')) return tracker;
  const settled = tracker.steps.map((step) => (step.status === 'running' ? { ...step, status: 'completed' as const, finishedAt: now } : step));
  return { ...tracker, error: '', steps: replaceOrAppend(settled, { id, label, status: 'running', startedAt: now }) };
}

export function completeStep(tracker: GenerationTracker, id: string, detail: string | undefined, now: number): GenerationTracker {
  const steps = updateStep(tracker.steps, id, (step) => ({ ...step, status: 'completed', detail: detail ?? step.detail, finishedAt: now }));
  return { ...tracker, steps };
}

export function skipStep(tracker: GenerationTracker, id: string, detail: string | undefined, now: number): GenerationTracker {
  const existing = tracker.steps.find((step) => step.id === id);
  const skipped: GenerationStep = { id, label: existing?.label ?? id, status: 'skipped', detail, startedAt: now, finishedAt: now };
  return { ...tracker, steps: replaceOrAppend(tracker.steps, skipped) };
}

export function failStep(tracker: GenerationTracker, id: string, detail: string, now: number): GenerationTracker {
  const steps = updateStep(tracker.steps, id, (step) => ({ ...step, status: 'failed', detail, finishedAt: now }));
  return { ...tracker, steps, error: detail };
}

export function trackStreamEvent(tracker: GenerationTracker, event: AiStreamEvent): GenerationTracker {
  const stream = reduceStreamEvent(tracker.stream, event);
  const error = event.kind === 'error' ? event.errorMessage || 'AI stream failed.' : tracker.error;
  return { ...tracker, stream, error };
}

export function useGenerationSteps() {
  const [tracker, setTracker] = useState<GenerationTracker>(createGenerationTracker);
  const actions = useMemo(
    () => ({
      startStep: (id: string, label: string) => setTracker((current) => startStep(current, id, label, Date.now())),
      completeStep: (id: string, detail?: string) => setTracker((current) => completeStep(current, id, detail, Date.now())),
      skipStep: (id: string, detail?: string) => setTracker((current) => skipStep(current, id, detail, Date.now())),
      failStep: (id: string, detail: string) => setTracker((current) => failStep(current, id, detail, Date.now())),
      setProgress: (completed: number, total: number) => setTracker((current) => ({ ...current, progress: { completed, total } })),
      handleStreamEvent: (event: AiStreamEvent) => setTracker((current) => trackStreamEvent(current, event)),
    }),
    [],
  );
  const reset = useCallback(() => setTracker(createGenerationTracker()), []);
  return { ...tracker, ...actions, reset };
}

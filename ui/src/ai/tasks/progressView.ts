// What the progress panel and the task panel read out of a step tracker: the headline state,
// the step in hand, the elapsed time and the tool-call labels.

import type { AiStreamState } from '../../desktop/aiStream';
import type { GenerationStep } from '../../desktop/useGenerationSteps';

// The panels read only these parts of a step and of a stream.
export type TimedStep = Pick<GenerationStep, 'label' | 'status' | 'detail' | 'startedAt' | 'finishedAt'>;
export type TimedStream = Pick<AiStreamState, 'status' | 'startedAt' | 'finishedAt'>;

export type ProgressHeadline = 'running' | 'failed' | 'completed' | 'cancelled';

// Minutes grow without bound (a long run reads 75:03); seconds always have two digits.
export function formatElapsed(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// With steps, a run lasts while one of them runs: a stream left open by a cancelled run does not
// keep it going. Without steps the stream alone tells.
export function isRunning(steps: readonly TimedStep[], stream: TimedStream): boolean {
  return steps.length > 0 ? steps.some((step) => step.status === 'running') : stream.status === 'running';
}

export function progressHeadline(steps: readonly TimedStep[], stream: TimedStream, error: string, cancelled = false): ProgressHeadline {
  if (cancelled) return 'cancelled';
  if (isRunning(steps, stream)) return 'running';
  if (error || stream.status === 'error' || steps.some((step) => step.status === 'failed')) return 'failed';
  return 'completed';
}

export function currentStepLabel(steps: readonly TimedStep[]): string {
  for (let index = steps.length - 1; index >= 0; index -= 1) {
    if (steps[index].status === 'running') return steps[index].label;
  }
  return '';
}

// From the first step's start (or the stream's when no step has one) to now while anything runs,
// else to the latest finish; null before anything started.
export function elapsedMs(steps: readonly TimedStep[], stream: TimedStream, now: number): number | null {
  const start = steps.find((step) => typeof step.startedAt === 'number')?.startedAt ?? stream.startedAt;
  if (typeof start !== 'number') return null;
  if (isRunning(steps, stream)) return now - start;
  const finishes = [...steps.map((step) => step.finishedAt), stream.finishedAt].filter((at): at is number => typeof at === 'number');
  return (finishes.length > 0 ? Math.max(...finishes) : start) - start;
}

// A failed step already shows the error as its detail; the panel repeats it only otherwise.
export function errorShownByStep(steps: readonly TimedStep[], error: string): boolean {
  return steps.some((step) => step.status === 'failed' && (step.detail ?? '') === error);
}

// "replaceResumeText", "merge-section", "update_metadata", "HTMLExport" become their words.
export function toolNameWords(name: string): string {
  return name
    .replace(/([a-z0-9])([A-Z])/g, '$1 $2')
    .replace(/([A-Z]+)([A-Z][a-z])/g, '$1 $2')
    .split(/[-_\s]+/)
    .filter(Boolean)
    .join(' ');
}

export function formatToolInput(input: unknown): string {
  return input === undefined || input === null ? '{}' : JSON.stringify(input, null, 2);
}

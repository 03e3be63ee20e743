// The progress of one jobs AI run (parse, match, tailor) on the shared step tracker. Every run
// has its own request-id prefix, so events of an earlier run never reach a later one; a run that
// is cancelled has its live streams stopped on the host, including one whose first event only
// arrives after the cancel, so no credits are spent on an answer nobody will see.
import { useCallback, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import type { AiStreamEvent } from '../../desktop/aiStream';
import { makeRequestId } from '../../desktop/aiStream';
import { cancelAiStream } from '../../desktop/client';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import type { JobsRunOptions, JobsStep } from '../modelJson';

interface JobRun {
  prefix: string;
  live: Set<string>;
  cancelled: boolean;
  stopped: Set<string>;
  step: JobsStep | null;
}

export type JobCallbacks = Required<Pick<JobsRunOptions, 'onStep' | 'onEvent' | 'requestIdPrefix'>>;

const newRun = (): JobRun => ({ prefix: makeRequestId('job-task'), live: new Set(), cancelled: false, stopped: new Set(), step: null });

const endsStream = (event: AiStreamEvent) => event.kind === 'completed' || event.kind === 'error';

function stopStream(run: JobRun, requestId: string) {
  if (run.stopped.has(requestId)) return;
  run.stopped.add(requestId);
  cancelAiStream(requestId).catch((failure: unknown) => console.warn('[jobs] could not cancel stream', requestId, failure));
}

export function useJobTask() {
  const { t } = useTranslation();
  const tracker = useGenerationSteps();
  const { startStep, completeStep, failStep, skipStep, handleStreamEvent, reset: resetTracker } = tracker;
  const runRef = useRef<JobRun>(newRun());

  const replaceRun = useCallback(() => {
    const next = newRun();
    runRef.current = next;
    return next;
  }, []);

  const callbacksFor = useCallback(
    (run: JobRun): JobCallbacks => ({
      requestIdPrefix: run.prefix,
      onStep: (step) => {
        if (runRef.current !== run) return;
        run.step = step;
        startStep(step, t(`jobs.aiProgress.${step}`));
      },
      onEvent: (event) => {
        const id = event.requestId;
        if (!id.startsWith(`${run.prefix}-`) && !run.live.has(id)) return;
        if (endsStream(event)) run.live.delete(id);
        else run.live.add(id);
        if (run.cancelled) {
          if (!endsStream(event)) stopStream(run, id);
          return;
        }
        if (runRef.current === run) handleStreamEvent(event);
      },
    }),
    [startStep, handleStreamEvent, t],
  );

  // A fresh run for the next action, with the callbacks to hand to the engine; whatever the
  // old run still sends is ignored.
  const reset = useCallback((): JobCallbacks => {
    resetTracker();
    return callbacksFor(replaceRun());
  }, [resetTracker, replaceRun, callbacksFor]);

  // Stops the current run's streams on the host, and drops its outcome.
  const cancel = useCallback(() => {
    const current = runRef.current;
    current.cancelled = true;
    for (const id of current.live) stopStream(current, id);
    resetTracker();
    replaceRun();
  }, [resetTracker, replaceRun]);

  const finishCurrent = useCallback(
    (detail?: string) => {
      const step = runRef.current.step;
      if (step) completeStep(step, detail);
    },
    [completeStep],
  );

  const failCurrent = useCallback(
    (detail: string) => {
      failStep(runRef.current.step ?? 'reading', detail);
    },
    [failStep],
  );

  return {
    steps: tracker.steps,
    stream: tracker.stream,
    progress: tracker.progress,
    error: tracker.error,
    reset,
    cancel,
    finishCurrent,
    failCurrent,
    skipStep,
  };
}

export type JobTask = ReturnType<typeof useJobTask>;

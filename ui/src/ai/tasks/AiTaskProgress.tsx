// The progress of one AI run: headline, step in hand and elapsed time, an optional progress bar,
// the steps, the model's thinking, its tool calls and its text. The body follows the newest line
// while the reader stays near the bottom.
import { AlertCircle, CheckCircle2, ChevronDown, ChevronRight, Loader2, MinusCircle, XCircle } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { hostMessageText } from '../../i18n/hostMessages';
import type { AiStreamState, AiToolCall } from '../../desktop/aiStream';
import { isNearBottom } from '../../desktop/aiAnswers';
import type { GenerationStep, GenerationStepStatus, GenerationTracker } from '../../desktop/useGenerationSteps';
import { cn } from '../../lib/cn';
import {
  currentStepLabel,
  elapsedMs,
  errorShownByStep,
  formatElapsed,
  formatToolInput,
  isRunning,
  progressHeadline,
  toolNameWords,
} from './progressView';

// A step tracker's data (useGenerationSteps, or a task's own tracker), or only the parts of a
// stream state that the panel shows.
export type ProgressStream = Pick<AiStreamState, 'status' | 'text' | 'thinking' | 'startedAt' | 'finishedAt'> & { toolCalls: readonly AiToolCall[] };

export interface AiTaskProgressProps {
  steps: readonly GenerationStep[];
  stream: ProgressStream;
  progress?: GenerationTracker['progress'];
  error?: string;
  // A run the user stopped: its steps were skipped and its stream may never have ended.
  cancelled?: boolean;
  className?: string;
}

// The page clock, ticking once a second while `active`.
export function useTicker(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return undefined;
    setNow(Date.now());
    const timer = window.setInterval(() => setNow(Date.now()), 1000);
    return () => window.clearInterval(timer);
  }, [active]);
  return active ? now : Date.now();
}

function StepIcon({ status }: { status: GenerationStepStatus }) {
  if (status === 'running') return <Loader2 className="size-4 animate-spin text-vq-primary" />;
  if (status === 'completed') return <CheckCircle2 className="size-4 text-emerald-600" />;
  if (status === 'failed') return <XCircle className="size-4 text-red-600" />;
  return <MinusCircle className="size-4 text-zinc-400" />;
}

function outputText(value: unknown): string {
  return typeof value === 'string' ? value : JSON.stringify(value ?? null, null, 2);
}

function ToolCallView({ call }: { call: AiToolCall }) {
  const { t, i18n } = useTranslation();
  const finished = call.state === 'output-available' || call.state === 'output-error';
  return (
    <li className="rounded-md border border-vq-line p-2" data-testid="ai-task-tool-call" data-state={call.state}>
      <div className="text-xs font-medium">{`${t('aiTasks.progress.calling')} ${toolNameWords(call.toolName)}`}</div>
      <div className="mt-1 text-[11px] text-zinc-500">{t('aiTasks.progress.input')}</div>
      <pre className="max-h-40 overflow-auto whitespace-pre-wrap break-all rounded bg-zinc-50 p-1.5 text-[11px] dark:bg-zinc-900">{formatToolInput(call.input)}</pre>
      {finished && call.state === 'output-available' && (
        <>
          <div className="mt-1 text-[11px] text-zinc-500">{t('aiTasks.progress.result')}</div>
          <pre className="max-h-40 overflow-auto whitespace-pre-wrap break-all rounded bg-zinc-50 p-1.5 text-[11px] dark:bg-zinc-900" data-testid="ai-task-tool-result">
            {outputText(call.output)}
          </pre>
        </>
      )}
      {finished && call.state === 'output-error' && (
        <p className="mt-1 text-[11px] text-red-600" data-testid="ai-task-tool-error">
          {call.errorText ? hostMessageText(call.errorText, i18n.language) : outputText(call.output)}
        </p>
      )}
    </li>
  );
}

export function AiTaskProgress({ steps, stream, progress = null, error = '', cancelled = false, className }: AiTaskProgressProps) {
  const { t, i18n } = useTranslation();
  const [open, setOpen] = useState(true);
  const [thinkingOpen, setThinkingOpen] = useState(true);
  const [following, setFollowing] = useState(true);
  const body = useRef<HTMLDivElement>(null);
  const running = !cancelled && isRunning(steps, stream);
  const now = useTicker(running);

  // Whatever grows the body keeps it at the newest line while the reader follows it.
  const contentSize = steps.length + stream.text.length + stream.thinking.length + stream.toolCalls.length + error.length;
  useLayoutEffect(() => {
    const element = body.current;
    if (element && following) element.scrollTop = element.scrollHeight;
  }, [contentSize, following, open, thinkingOpen]);

  if (steps.length === 0 && stream.status === 'idle' && !error) return null;

  const headline = progressHeadline(steps, stream, error, cancelled);
  const elapsed = elapsedMs(steps, stream, now);
  const stepLabel = currentStepLabel(steps);
  const onScroll = () => {
    const element = body.current;
    if (element) setFollowing(isNearBottom(element.scrollTop, element.clientHeight, element.scrollHeight));
  };
  const jumpToLatest = () => {
    const element = body.current;
    if (element) element.scrollTop = element.scrollHeight;
    setFollowing(true);
  };
  const percent = progress && progress.total > 0 ? Math.min(100, Math.round((progress.completed / progress.total) * 100)) : null;

  return (
    <section className={cn('relative rounded-lg border border-vq-line bg-vq-surface text-sm', className)} data-testid="ai-task-progress" data-status={headline}>
      <button type="button" className="flex w-full items-center gap-2 px-3 py-2 text-left" aria-expanded={open} onClick={() => setOpen(!open)}>
        {headline === 'running' ? (
          <Loader2 className="size-4 shrink-0 animate-spin text-vq-primary" />
        ) : headline === 'failed' ? (
          <AlertCircle className="size-4 shrink-0 text-red-600" />
        ) : headline === 'cancelled' ? (
          <MinusCircle className="size-4 shrink-0 text-zinc-400" />
        ) : (
          <CheckCircle2 className="size-4 shrink-0 text-emerald-600" />
        )}
        <span className="font-medium" data-testid="ai-task-progress-title">
          {t(`aiTasks.progress.title.${headline}`)}
        </span>
        {stepLabel && (
          <span className="min-w-0 truncate text-xs text-zinc-500" data-testid="ai-task-progress-step">
            {stepLabel}
          </span>
        )}
        {elapsed !== null && (
          <span className="ml-auto font-mono text-xs tabular-nums text-zinc-500" data-testid="ai-task-progress-elapsed">
            {formatElapsed(elapsed)}
          </span>
        )}
        {open ? <ChevronDown className={cn('size-4 shrink-0', elapsed === null && 'ml-auto')} /> : <ChevronRight className={cn('size-4 shrink-0', elapsed === null && 'ml-auto')} />}
      </button>
      {open && (
        <div ref={body} onScroll={onScroll} className="max-h-80 space-y-3 overflow-y-auto border-t border-vq-line px-3 py-2" data-testid="ai-task-progress-body">
          {progress && percent !== null && (
            <div>
              <div className="h-1.5 overflow-hidden rounded-full bg-zinc-100 dark:bg-zinc-800" role="progressbar" aria-valuemin={0} aria-valuemax={progress.total} aria-valuenow={progress.completed}>
                <div className="h-full rounded-full bg-vq-primary transition-all" style={{ width: `${percent}%` }} />
              </div>
              <div className="mt-1 text-right text-[11px] text-zinc-500">
                {progress.completed} / {progress.total}
              </div>
            </div>
          )}
          {steps.length > 0 && (
            <ol className="space-y-1.5">
              {steps.map((step) => (
                <li key={step.id} className="flex items-start gap-2" data-testid="ai-task-step" data-step-id={step.id} data-status={step.status}>
                  <span className="mt-0.5">
                    <StepIcon status={step.status} />
                  </span>
                  <span className="min-w-0 flex-1">
                    <span className={cn('block', step.status === 'skipped' && 'text-zinc-400')}>{step.label}</span>
                    {step.detail && <span className={cn('block text-xs', step.status === 'failed' ? 'text-red-600' : 'text-zinc-500')}>{hostMessageText(step.detail, i18n.language)}</span>}
                  </span>
                  <span className="shrink-0 text-[11px] text-zinc-500">{t(`aiTasks.progress.step.${step.status}`)}</span>
                </li>
              ))}
            </ol>
          )}
          {stream.thinking && (
            <div data-testid="ai-task-thinking">
              <button type="button" className="flex items-center gap-1 text-xs text-zinc-500" aria-expanded={thinkingOpen} onClick={() => setThinkingOpen(!thinkingOpen)}>
                {thinkingOpen ? <ChevronDown className="size-3" /> : <ChevronRight className="size-3" />}
                {t('aiTasks.progress.thinking')}
              </button>
              {thinkingOpen && <p className="mt-1 whitespace-pre-wrap border-l-2 border-vq-line pl-2 text-xs text-zinc-500">{stream.thinking}</p>}
            </div>
          )}
          {stream.toolCalls.length > 0 && (
            <ul className="space-y-2">
              {stream.toolCalls.map((call) => (
                <ToolCallView key={call.toolCallId} call={call} />
              ))}
            </ul>
          )}
          {stream.text && (
            <p className="whitespace-pre-wrap break-words text-xs" data-testid="ai-task-stream-text">
              {stream.text}
            </p>
          )}
          {error && !errorShownByStep(steps, error) && (
            <p role="alert" className="flex items-start gap-1.5 text-xs text-red-600" data-testid="ai-task-progress-error">
              <AlertCircle className="mt-0.5 size-3 shrink-0" />
              {hostMessageText(error, i18n.language)}
            </p>
          )}
        </div>
      )}
      {open && !following && (
        <button type="button" className="absolute bottom-2 right-3 rounded-full border border-vq-line bg-vq-surface px-2 py-0.5 text-xs shadow" onClick={jumpToLatest} data-testid="ai-task-jump-latest">
          {t('aiTasks.progress.jumpToLatest')}
        </button>
      )}
    </section>
  );
}

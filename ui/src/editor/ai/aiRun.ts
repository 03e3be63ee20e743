// One streamed prompt of an editor dialog, always through the platform relay, and the text a
// failed run shows. The dialog's screen signal stops the stream on the host when it goes.
import { getRelayAiSettings, runStoppablePromptStream, type AiStreamEvent } from '../../desktop/aiStream';
import { errorText } from '../../lib/errorText';

export interface DialogPrompt {
  scenario: string;
  requestId: string;
  systemPrompt: string | null;
  prompt: string;
}

export async function streamDialogPrompt({ scenario, requestId, systemPrompt, prompt }: DialogPrompt, onEvent: (event: AiStreamEvent) => void, signal: AbortSignal): Promise<string> {
  const runtime = await getRelayAiSettings();
  return runStoppablePromptStream(
    { provider: runtime.provider, model: runtime.model, scenario, requestId, ...(systemPrompt !== null ? { systemPrompt } : {}), prompt },
    { onEvent, signal },
  );
}

export function failureText(error: unknown, fallback: string): string {
  return errorText(error).trim() || fallback;
}

interface PromptTracker {
  startStep(id: string, label: string): void;
  completeStep(id: string, detail?: string): void;
  failStep(id: string, detail: string): void;
  handleStreamEvent(event: AiStreamEvent): void;
}

// The analysis dialogs' run: a prepare step that builds the prompt, then the model step. A
// failure marks the step it happened in and gives null.
export async function runPreparedPrompt(
  tracker: PromptTracker,
  steps: { prepare: string; modelId: string; model: string },
  build: () => DialogPrompt,
  fallbackError: string,
  signal: AbortSignal,
): Promise<string | null> {
  let step = 'prepare';
  try {
    tracker.startStep('prepare', steps.prepare);
    const prompt = build();
    step = steps.modelId;
    tracker.startStep(steps.modelId, steps.model);
    const answer = await streamDialogPrompt(prompt, tracker.handleStreamEvent, signal);
    tracker.completeStep(steps.modelId);
    return answer;
  } catch (error) {
    tracker.failStep(step, failureText(error, fallbackError));
    return null;
  }
}

// One streamed prompt of an editor dialog, always through the platform relay, and the text a
// failed run shows.
import { getRelayAiSettings, runAiPromptStream, type AiStreamEvent } from '../../desktop/aiStream';
import { errorText } from '../../lib/errorText';

export interface DialogPrompt {
  scenario: string;
  requestId: string;
  systemPrompt: string | null;
  prompt: string;
}

export async function streamDialogPrompt({ scenario, requestId, systemPrompt, prompt }: DialogPrompt, onEvent: (event: AiStreamEvent) => void): Promise<string> {
  const runtime = await getRelayAiSettings();
  return runAiPromptStream(
    { provider: runtime.provider, model: runtime.model, scenario, requestId, ...(systemPrompt !== null ? { systemPrompt } : {}), prompt },
    { onEvent },
  );
}

export function failureText(error: unknown, fallback: string): string {
  return errorText(error).trim() || fallback;
}

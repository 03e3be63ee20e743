// A fake host that answers every start_ai_prompt_stream with one scripted model answer, sent
// as a completed stream event for the request's own id, and records the inputs it was given.
import { AI_STREAM_EVENT } from '../desktop/aiStream';
import { aiStreamEvent } from './aiStreamEvents';
import { installFakeBridge, type FakeBridge } from './fakeBridge';

export interface ScriptedAiHost {
  bridge: FakeBridge;
  inputs: Record<string, unknown>[];
}

export function scriptAiAnswers(...answers: string[]): ScriptedAiHost {
  const inputs: Record<string, unknown>[] = [];
  const bridge = installFakeBridge({
    start_ai_prompt_stream: (args) => {
      const input = args.input as Record<string, unknown>;
      inputs.push(input);
      const answer = answers[Math.min(inputs.length, answers.length) - 1] ?? '';
      const requestId = String(input.requestId);
      setTimeout(() => bridge.emit(AI_STREAM_EVENT, aiStreamEvent(requestId, 'completed', { accumulatedText: answer })), 0);
      return { requestId };
    },
  });
  return { bridge, inputs };
}

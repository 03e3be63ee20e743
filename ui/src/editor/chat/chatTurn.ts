// One chat reply from start to end: the events of its request fold into what the panel shows,
// and the resume in the editor is read again whenever a tool changed the stored one.
import type { AiStreamEvent, AiToolCall } from '../../desktop/aiStream';
import { isRecord } from '../../templates/values';
import { makeLocalId, type ChatMessage } from './chatSessions';
import { hostErrorText } from '../../lib/errorText';

export const RESUME_EDIT_TOOLS: readonly string[] = ['updateSection', 'replaceResumeText', 'updateResumeMetadata'];

export interface PendingReply {
  requestId: string;
  text: string;
  reasoning: string;
  toolCalls: AiToolCall[];
}

export function pendingReply(requestId: string): PendingReply {
  return { requestId, text: '', reasoning: '', toolCalls: [] };
}

export function appliedResumeEdit(toolCalls: AiToolCall[]): boolean {
  return toolCalls.some((call) => call.state === 'output-available' && RESUME_EDIT_TOOLS.includes(call.toolName));
}

// A part of the resume a reply's tools changed: a section by its title and type (from the tool's
// result, as stored), or the resume's own details (title, template, language, target).
export type EditedPart = { kind: 'section'; title: string; sectionType: string } | { kind: 'details' };

function sectionPart(value: unknown): EditedPart | null {
  if (!isRecord(value) || typeof value.title !== 'string') return null;
  return { kind: 'section', title: value.title, sectionType: typeof value.sectionType === 'string' ? value.sectionType : '' };
}

// What the stored edits of a reply changed, each part once, in the order the tools ran.
export function editedParts(toolCalls: readonly AiToolCall[]): EditedPart[] {
  const parts: EditedPart[] = [];
  const keyOf = (part: EditedPart) => (part.kind === 'details' ? part.kind : `${part.sectionType}:${part.title}`);
  const add = (part: EditedPart | null) => {
    if (part && !parts.some((known) => keyOf(known) === keyOf(part))) parts.push(part);
  };
  for (const call of toolCalls) {
    if (call.state !== 'output-available') continue;
    if (call.toolName === 'updateResumeMetadata') add({ kind: 'details' });
    else if (call.toolName === 'updateSection') add(sectionPart(call.output));
    else if (call.toolName === 'replaceResumeText' && isRecord(call.output) && Array.isArray(call.output.patches)) {
      for (const patch of call.output.patches) add(sectionPart(patch));
    }
  }
  return parts;
}

export function foldChatEvent(pending: PendingReply, event: AiStreamEvent): PendingReply {
  if (event.kind === 'delta_thinking') {
    return event.deltaText ? { ...pending, reasoning: pending.reasoning + event.deltaText } : pending;
  }
  if (event.kind === 'tool') {
    const call = event.toolCall;
    if (!call) return pending;
    const at = pending.toolCalls.findIndex((known) => known.toolCallId === call.toolCallId);
    const toolCalls = at < 0 ? [...pending.toolCalls, call] : pending.toolCalls.map((known, index) => (index === at ? call : known));
    return { ...pending, toolCalls };
  }
  if (event.kind === 'completed' || event.kind === 'error') return pending;
  if (typeof event.accumulatedText === 'string') return { ...pending, text: event.accumulatedText };
  if (event.kind === 'delta' && event.deltaText) return { ...pending, text: pending.text + event.deltaText };
  return pending;
}

export type StartStream = (
  input: Record<string, unknown>,
  options: { signal?: AbortSignal; onEvent?: (event: AiStreamEvent) => void },
) => Promise<string>;

export interface ChatTurnServices {
  startStream: StartStream;
  // Reads the resume again into the editor; failures are its own to report.
  reloadResume(): Promise<void>;
  onPending(pending: PendingReply): void;
}

export type ChatTurnOutcome = { kind: 'completed'; message: ChatMessage | null } | { kind: 'failed'; error: string };

export async function runChatTurn(
  input: Record<string, unknown> & { requestId: string },
  services: ChatTurnServices,
  signal?: AbortSignal,
): Promise<ChatTurnOutcome> {
  let pending = pendingReply(input.requestId);
  let completed: AiStreamEvent | null = null;
  const onEvent = (event: AiStreamEvent) => {
    if (event.kind === 'completed') completed = event;
    pending = foldChatEvent(pending, event);
    services.onPending(pending);
  };
  try {
    const text = await services.startStream(input, { signal, onEvent });
    const finished = completed as AiStreamEvent | null;
    const content = text || pending.text;
    const thinking = finished?.accumulatedThinking ? finished.accumulatedThinking : pending.reasoning;
    if (content === '' && thinking === '' && pending.toolCalls.length === 0) return { kind: 'completed', message: null };
    const message: ChatMessage = { id: makeLocalId('assistant'), role: 'assistant', content, createdAt: Date.now() };
    if (thinking !== '') message.thinkingContent = thinking;
    if (pending.toolCalls.length > 0) message.toolCalls = pending.toolCalls;
    return { kind: 'completed', message };
  } catch (error) {
    return { kind: 'failed', error: hostErrorText(error) };
  } finally {
    // A stored edit stays stored when the reply fails afterwards or is cancelled: the editor
    // must show it, or its next autosave would write the old sections back over it.
    if (appliedResumeEdit(pending.toolCalls)) await services.reloadResume();
  }
}

// The chat of one resume: its sessions (stored after every change), the reply in progress and
// the last failure. One reply at a time; switching sessions stops showing a pending reply, but
// the reply still runs to its end so that an edit it stores reaches the editor. Leaving the
// editor stops the reply on the host: nobody is left to see it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { getDocumentOrFail } from '../../desktop/client';
import { RELAY_MODEL_ID, runStoppablePromptStream } from '../../desktop/aiStream';
import { hostErrorText } from '../../lib/errorText';
import { toResume, type DocumentRecord } from '../../records/document';
import { useCurrentResumeStore } from '../currentResumeStore';
import { chatErrorText } from './chatErrors';
import { buildChatPrompt, buildHistory, builtInSystemPrompt } from './chatRequest';
import { loadSessions, makeLocalId, newSession, removeSession, saveSessions, titleFromMessage, type ChatMessage, type ChatSession } from './chatSessions';
import { runChatTurn, type PendingReply } from './chatTurn';

export const CHAT_SCENARIO = 'ai-chat';

export async function reloadEditorResume(documentId: string): Promise<void> {
  try {
    const record = await getDocumentOrFail(documentId);
    if (!record) throw new Error(`document ${documentId} not found`);
    const store = useCurrentResumeStore.getState();
    // The editor may have moved on to another resume while the reply ran.
    if (store.currentResume?.id !== documentId) return;
    store.showStoredEdit(toResume(record as DocumentRecord));
  } catch (error) {
    console.error('Failed to reload desktop resume after AI tool call:', error);
  }
}

export interface AiChat {
  sessions: ChatSession[];
  activeSession: ChatSession | null;
  pending: (PendingReply & { startedAt: number }) | null;
  error: string;
  // Resolves when the reply has ended; `onAccepted` runs once the message is in the session. The
  // panel's skill prompt, when it has one, takes the place of the chat's own system prompt.
  send(text: string, options: { thinkingEnabled: boolean; skillPrompt: string | null; onAccepted?: () => void }): Promise<void>;
  selectSession(id: string): void;
  startNewSession(): void;
  deleteSession(id: string): void;
}

export function useAiChat(resumeId: string): AiChat {
  const { t, i18n } = useTranslation();
  const newChatTitle = t('aiChat.newChat');
  const [sessions, setSessions] = useState<ChatSession[]>(() => loadSessions(window.localStorage, resumeId, newChatTitle));
  const [activeId, setActiveId] = useState<string | null>(() => sessions[0]?.id ?? null);
  const [pending, setPending] = useState<AiChat['pending']>(null);
  const [error, setError] = useState('');
  const currentTurn = useRef<string | null>(null);
  const sessionsRef = useRef(sessions);
  sessionsRef.current = sessions;
  const unmounted = useRef(new AbortController());

  useEffect(() => {
    const controller = new AbortController();
    unmounted.current = controller;
    return () => controller.abort();
  }, []);

  const update = useCallback(
    (change: (sessions: ChatSession[]) => ChatSession[]) => {
      const next = change(sessionsRef.current);
      sessionsRef.current = next;
      setSessions(next);
      saveSessions(window.localStorage, resumeId, next);
    },
    [resumeId],
  );

  const clearPending = () => {
    currentTurn.current = null;
    setPending(null);
  };

  const send: AiChat['send'] = async (text, { thinkingEnabled, skillPrompt, onAccepted }) => {
    const message = text.trim();
    if (message === '' || currentTurn.current !== null) return;
    const requestId = makeLocalId('desktop-chat');
    currentTurn.current = requestId;
    setError('');
    setPending({ requestId, text: '', reasoning: '', toolCalls: [], startedAt: Date.now() });
    // The host's tools edit the stored resume: what the editor still holds goes out first.
    try {
      await useCurrentResumeStore.getState().forceSave();
    } catch (saveError) {
      clearPending();
      setError(chatErrorText(hostErrorText(saveError), t, i18n.language));
      return;
    }
    const { currentResume, sections } = useCurrentResumeStore.getState();
    if (!currentResume) {
      clearPending();
      return;
    }
    const now = Date.now();
    let session = sessionsRef.current.find((entry) => entry.id === activeId) ?? null;
    if (!session) {
      session = newSession(newChatTitle, now);
      const created = session;
      update((list) => [created, ...list]);
      setActiveId(created.id);
    }
    const sessionId = session.id;
    const earlier = session.messages;
    const userMessage: ChatMessage = { id: makeLocalId('user', now), role: 'user', content: message, createdAt: now };
    update((list) =>
      list.map((entry) =>
        entry.id === sessionId
          ? { ...entry, title: entry.messages.length === 0 ? titleFromMessage(message, newChatTitle) : entry.title, updatedAt: now, messages: [...entry.messages, userMessage] }
          : entry,
      ),
    );
    onAccepted?.();
    const input = {
      provider: RELAY_MODEL_ID,
      documentId: resumeId,
      scenario: CHAT_SCENARIO,
      requestId,
      systemPrompt: skillPrompt ?? builtInSystemPrompt(sections),
      prompt: buildChatPrompt(message, currentResume, sections),
      conversation: buildHistory(earlier),
      thinkingEnabled,
    };
    const outcome = await runChatTurn(
      input,
      {
        startStream: runStoppablePromptStream,
        reloadResume: () => reloadEditorResume(resumeId),
        onPending: (reply) => {
          if (currentTurn.current === requestId) setPending((shown) => (shown ? { ...reply, startedAt: shown.startedAt } : shown));
        },
      },
      unmounted.current.signal,
    );
    if (currentTurn.current !== requestId) return;
    if (outcome.kind === 'completed') {
      const reply = outcome.message;
      if (reply) {
        update((list) => list.map((entry) => (entry.id === sessionId ? { ...entry, updatedAt: Date.now(), messages: [...entry.messages, reply] } : entry)));
      }
    } else {
      setError(chatErrorText(outcome.error, t, i18n.language));
    }
    clearPending();
  };

  const selectSession = (id: string) => {
    setActiveId(id);
    clearPending();
    setError('');
  };

  const startNewSession = () => {
    const fresh = newSession(newChatTitle);
    update((list) => [fresh, ...list]);
    selectSession(fresh.id);
  };

  const deleteSession = (id: string) => {
    const removal = removeSession(sessionsRef.current, activeId, id, newChatTitle);
    update(() => removal.sessions);
    if (removal.activeId !== activeId) selectSession(removal.activeId);
  };

  return {
    sessions,
    activeSession: sessions.find((entry) => entry.id === activeId) ?? null,
    pending,
    error,
    send,
    selectSession,
    startNewSession,
    deleteSession,
  };
}

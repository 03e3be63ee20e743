// Chat sessions of one resume, kept in the page's local storage under the resume's id. Storage
// is best effort: a value that cannot be read counts as no sessions, a failed write is logged.
import type { AiToolCall } from '../../desktop/aiStream';

export const CHAT_STORAGE_PREFIX = 'desktop-ai-chat-sessions:';
const STORAGE_VERSION = 1;
const TITLE_LIMIT = 40;

export type ChatRole = 'user' | 'assistant';

export interface ChatMessage {
  id: string;
  role: ChatRole;
  content: string;
  createdAt: number;
  thinkingContent?: string;
  toolCalls?: AiToolCall[];
  error?: string;
}

export interface ChatSession {
  id: string;
  title: string;
  updatedAt: number;
  messages: ChatMessage[];
}

export function chatStorageKey(resumeId: string): string {
  return `${CHAT_STORAGE_PREFIX}${resumeId}`;
}

export function makeLocalId(prefix: string, now = Date.now()): string {
  let random = '';
  while (random.length < 6) random += Math.floor(Math.random() * 36).toString(36);
  return `${prefix}-${now.toString(36)}-${random}`;
}

export function newSession(title: string, now = Date.now()): ChatSession {
  return { id: makeLocalId('session', now), title, updatedAt: now, messages: [] };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// A message the panel could not show (no role it knows, no text) is left out rather than
// breaking the whole list.
function isMessage(value: unknown): value is ChatMessage {
  return isRecord(value) && (value.role === 'user' || value.role === 'assistant') && typeof value.content === 'string';
}

function isSession(value: unknown): value is ChatSession {
  return (
    isRecord(value) &&
    typeof value.id === 'string' &&
    typeof value.title === 'string' &&
    typeof value.updatedAt === 'number' &&
    Array.isArray(value.messages)
  );
}

// The stored sessions, newest first; anything but the current version gives none.
export function parseStoredSessions(text: string | null): ChatSession[] {
  if (text === null) return [];
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return [];
  }
  if (!isRecord(stored) || stored.version !== STORAGE_VERSION || !Array.isArray(stored.sessions)) return [];
  return stored.sessions
    .filter(isSession)
    .map((session) => ({ ...session, messages: session.messages.filter(isMessage) }))
    .sort((a, b) => b.updatedAt - a.updatedAt);
}

export function loadSessions(storage: Storage, resumeId: string, newChatTitle: string, now = Date.now()): ChatSession[] {
  let text: string | null = null;
  try {
    text = storage.getItem(chatStorageKey(resumeId));
  } catch (error) {
    console.warn('Failed to read desktop AI chat sessions:', error);
  }
  const sessions = parseStoredSessions(text);
  return sessions.length > 0 ? sessions : [newSession(newChatTitle, now)];
}

export function saveSessions(storage: Storage, resumeId: string, sessions: ChatSession[]): void {
  try {
    storage.setItem(chatStorageKey(resumeId), JSON.stringify({ version: STORAGE_VERSION, sessions }));
  } catch (error) {
    console.warn('Failed to store desktop AI chat sessions:', error);
  }
}

export function titleFromMessage(text: string, newChatTitle: string): string {
  const trimmed = text.trim();
  if (trimmed === '') return newChatTitle;
  const characters = Array.from(trimmed);
  return characters.length > TITLE_LIMIT ? `${characters.slice(0, TITLE_LIMIT).join('')}...` : trimmed;
}

// Removing a session: the last one gives way to a fresh one, and removing the active one
// activates the newest that is left.
export function removeSession(
  sessions: ChatSession[],
  activeId: string | null,
  removedId: string,
  newChatTitle: string,
  now = Date.now(),
): { sessions: ChatSession[]; activeId: string } {
  const left = sessions.filter((session) => session.id !== removedId);
  if (left.length === 0) {
    const fresh = newSession(newChatTitle, now);
    return { sessions: [fresh], activeId: fresh.id };
  }
  const stillActive = activeId !== removedId && left.some((session) => session.id === activeId);
  const newest = [...left].sort((a, b) => b.updatedAt - a.updatedAt)[0];
  return { sessions: left, activeId: stillActive && activeId !== null ? activeId : newest.id };
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

export function formatSessionTime(epochMs: number): string {
  const at = new Date(epochMs);
  return `${at.getFullYear()}/${twoDigits(at.getMonth() + 1)}/${twoDigits(at.getDate())} · ${twoDigits(at.getHours())}:${twoDigits(at.getMinutes())}`;
}

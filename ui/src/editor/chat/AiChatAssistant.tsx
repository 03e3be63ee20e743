// The editor's chat assistant: a floating button the user can drag out of the way, and the
// panel it opens. The open panel takes its own column at the right of the editor's row, so the
// cards and the preview narrow beside it instead of lying under it; the button steps aside
// while the panel is open, since its place would fall on the panel. The chat lives as long as
// the editor, so closing the panel loses nothing and a reply that is still running keeps going.
import { AlertCircle, Bot, MessageSquarePlus, Send, Trash2, X } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { isNearBottom } from '../../desktop/aiAnswers';
import { cn } from '../../lib/cn';
import { SkillSaveFailure, useScenarioSkill, type ScenarioSkill } from '../../skills/scenarioSkill';
import { SkillSelector } from '../../skills/SkillSelector';
import { SkillVariablesForm } from '../../skills/SkillVariablesForm';
import { useEditorUiStore } from '../editorUiStore';
import { messageReasoning } from './chatAnswer';
import { formatSessionTime, type ChatSession } from './chatSessions';
import { AnswerBody, ChatMessageView, ReplyDetails } from './ChatMessageView';
import { CHAT_SCENARIO, useAiChat, type AiChat } from './useAiChat';
import { useChatAvailability } from './useChatAvailability';

const DRAG_THRESHOLD_PX = 4;
const BUTTON_MARGIN_PX = 16;

// Offsets from the lower right corner. A press that moves past the threshold drags the button
// and swallows the click that ends it; anything else is an ordinary click.
function useDraggableButton(onClick: () => void) {
  const [offset, setOffset] = useState({ right: 24, bottom: 72 });
  const drag = useRef<{ x: number; y: number; right: number; bottom: number; moved: boolean } | null>(null);
  const dragged = useRef(false);
  const onPointerDown = (event: ReactPointerEvent<HTMLButtonElement>) => {
    drag.current = { x: event.clientX, y: event.clientY, right: offset.right, bottom: offset.bottom, moved: false };
    dragged.current = false;
    event.currentTarget.setPointerCapture(event.pointerId);
  };
  const onPointerMove = (event: ReactPointerEvent<HTMLButtonElement>) => {
    const start = drag.current;
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    if (!start.moved && Math.hypot(dx, dy) < DRAG_THRESHOLD_PX) return;
    start.moved = true;
    dragged.current = true;
    const size = event.currentTarget.getBoundingClientRect();
    setOffset({
      right: Math.min(Math.max(BUTTON_MARGIN_PX, start.right - dx), window.innerWidth - size.width - BUTTON_MARGIN_PX),
      bottom: Math.min(Math.max(BUTTON_MARGIN_PX, start.bottom - dy), window.innerHeight - size.height - BUTTON_MARGIN_PX),
    });
  };
  const endDrag = () => {
    drag.current = null;
  };
  const onButtonClick = () => {
    if (dragged.current) {
      dragged.current = false;
      return;
    }
    onClick();
  };
  return { offset, handlers: { onPointerDown, onPointerMove, onPointerUp: endDrag, onPointerCancel: endDrag, onClick: onButtonClick } };
}

function SessionList({ chat }: { chat: AiChat }) {
  const { t } = useTranslation();
  const sorted = [...chat.sessions].sort((a, b) => b.updatedAt - a.updatedAt);
  return (
    <ul className="max-h-32 overflow-y-auto border-b border-vq-line px-2 py-1" aria-label={t('aiChat.sessions')} data-testid="chat-sessions">
      {sorted.map((session: ChatSession) => (
        <li key={session.id} className={cn('group flex items-center gap-1 rounded-md px-2 py-1 text-xs', session.id === chat.activeSession?.id && 'bg-vq-primary-soft')}>
          <button type="button" className="min-w-0 flex-1 text-left" onClick={() => chat.selectSession(session.id)} aria-current={session.id === chat.activeSession?.id}>
            <span className="block truncate font-medium">{session.title}</span>
            <span className="block text-[10px] text-zinc-500">{formatSessionTime(session.updatedAt)}</span>
          </button>
          <button type="button" className="rounded p-1 text-zinc-400 hover:text-red-600" aria-label={t('aiChat.deleteSession')} onClick={() => chat.deleteSession(session.id)}>
            <Trash2 className="size-3" />
          </button>
        </li>
      ))}
    </ul>
  );
}

function Conversation({ chat }: { chat: AiChat }) {
  const { t } = useTranslation();
  const body = useRef<HTMLDivElement>(null);
  const following = useRef(true);
  const messages = chat.activeSession?.messages ?? [];
  const pending = chat.pending;
  const shown = pending ? messageReasoning(pending.text, pending.reasoning) : null;
  const size = messages.length + (pending ? pending.text.length + pending.reasoning.length + pending.toolCalls.length : 0) + chat.error.length;
  useLayoutEffect(() => {
    if (body.current && following.current) body.current.scrollTop = body.current.scrollHeight;
  }, [size]);
  const onScroll = () => {
    const element = body.current;
    if (element) following.current = isNearBottom(element.scrollTop, element.clientHeight, element.scrollHeight);
  };
  return (
    <div ref={body} onScroll={onScroll} className="min-h-0 flex-1 space-y-3 overflow-y-auto px-3 py-3" data-testid="chat-conversation">
      {messages.length === 0 && !pending && <p className="py-8 text-center text-xs text-zinc-500">{t('aiChat.emptyConversation')}</p>}
      {messages.map((message) => (
        <ChatMessageView key={message.id} message={message} />
      ))}
      {pending && shown && (
        <div className="rounded-2xl rounded-bl-sm border border-vq-line bg-white px-3 py-2 dark:bg-zinc-900" data-testid="chat-pending">
          <ReplyDetails reasoning={shown.reasoning} toolCalls={pending.toolCalls} running startedAt={pending.startedAt} />
          {shown.answer !== '' ? <AnswerBody answer={shown.answer} /> : <p className="text-xs text-zinc-500">{t('aiChat.replying')}</p>}
        </div>
      )}
      {chat.error && (
        <p role="alert" className="flex items-start gap-1.5 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-xs text-red-700" data-testid="chat-error">
          <AlertCircle className="mt-0.5 size-3 shrink-0" />
          {chat.error}
        </p>
      )}
    </div>
  );
}

// What the user is typing, kept while the panel is closed.
interface Draft {
  text: string;
  setText(text: string): void;
  thinkingEnabled: boolean;
  setThinkingEnabled(enabled: boolean): void;
}

function Composer({ chat, available, draft, skill }: { chat: AiChat; available: boolean; draft: Draft; skill: ScenarioSkill }) {
  const { t } = useTranslation();
  const preset = useEditorUiStore((state) => state.aiChatInitialPrompt);
  const { text, setText, thinkingEnabled, setThinkingEnabled } = draft;
  useEffect(() => {
    if (preset === null) return;
    setText(preset);
    useEditorUiStore.getState().clearAiChatPrompt();
  }, [preset, setText]);
  const busy = chat.pending !== null;
  const submit = () => {
    if (!available || busy || text.trim() === '') return;
    void chat.send(text, { thinkingEnabled, skillPrompt: skill.systemPrompt(), onAccepted: () => setText('') });
  };
  return (
    <div className="border-t border-vq-line p-2">
      {skill.chosen && <SkillVariablesForm skill={skill.chosen.skill} capability={skill.chosen.capability} />}
      <SkillSaveFailure scenarioId={CHAT_SCENARIO} skill={skill} />
      <div className="mb-1.5 flex items-center gap-2">
        <SkillSelector scenarioId={CHAT_SCENARIO} value={skill.selection} onChange={skill.choose} disabled={!available} />
        <label className="ml-auto inline-flex items-center gap-1 text-[11px] text-zinc-600 dark:text-zinc-300">
          <input type="checkbox" checked={thinkingEnabled} onChange={(event) => setThinkingEnabled(event.target.checked)} disabled={!available} />
          {t('aiChat.thinkingToggle')}
        </label>
      </div>
      <div className="flex items-end gap-2">
        <textarea
          rows={2}
          value={text}
          disabled={!available}
          placeholder={t('aiChat.placeholder')}
          aria-label={t('aiChat.placeholder')}
          data-testid="chat-input"
          className="min-h-0 flex-1 resize-none rounded-lg border border-vq-line bg-transparent px-2 py-1.5 text-sm outline-none focus:border-vq-primary-border disabled:cursor-not-allowed disabled:opacity-60"
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              submit();
            }
          }}
        />
        <button
          type="button"
          className="inline-flex size-9 items-center justify-center rounded-lg bg-vq-primary text-white disabled:opacity-50"
          aria-label={t('aiChat.send')}
          data-testid="chat-send"
          disabled={!available || busy || text.trim() === ''}
          onClick={submit}
        >
          <Send className="size-4" />
        </button>
      </div>
    </div>
  );
}

function ChatPanel({ chat, draft, onClose }: { chat: AiChat; draft: Draft; onClose: () => void }) {
  const { t } = useTranslation();
  const available = useChatAvailability(true);
  // The pick of this panel: when it cannot be stored as the default it still holds here.
  const skill = useScenarioSkill(CHAT_SCENARIO);
  return (
    <section
      role="dialog"
      aria-label={t('aiChat.title')}
      className="flex h-[620px] max-h-full w-[440px] flex-col overflow-hidden rounded-2xl border border-vq-line bg-vq-surface shadow-sm"
      data-testid="ai-chat-panel"
    >
      <header className="flex items-center gap-2 border-b border-vq-line px-3 py-2">
        <Bot className="size-4 text-vq-primary" />
        <h2 className="flex-1 text-sm font-semibold">{t('aiChat.title')}</h2>
        <button type="button" className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800" aria-label={t('aiChat.newChat')} title={t('aiChat.newChat')} onClick={chat.startNewSession}>
          <MessageSquarePlus className="size-4" />
        </button>
        <button type="button" className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800" aria-label={t('aiChat.close')} onClick={onClose}>
          <X className="size-4" />
        </button>
      </header>
      <SessionList chat={chat} />
      {!available && (
        <div role="status" className="border-b border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800" data-testid="chat-unavailable">
          <p className="font-medium">{t('aiChat.notConnected.title')}</p>
          <p>{t('aiChat.notConnected.hint')}</p>
        </div>
      )}
      <Conversation chat={chat} />
      <Composer chat={chat} available={available} draft={draft} skill={skill} />
    </section>
  );
}

export function AiChatAssistant({ resumeId }: { resumeId: string }) {
  const { t } = useTranslation();
  const open = useEditorUiStore((state) => state.showAiChat);
  const toggle = () => useEditorUiStore.getState().toggleAiChat();
  const chat = useAiChat(resumeId);
  const [text, setText] = useState('');
  const [thinkingEnabled, setThinkingEnabled] = useState(false);
  const draft: Draft = { text, setText, thinkingEnabled, setThinkingEnabled };
  const { offset, handlers } = useDraggableButton(toggle);
  return open ? (
    <aside className="flex shrink-0 items-end p-3" data-testid="ai-chat-column">
      <ChatPanel chat={chat} draft={draft} onClose={toggle} />
    </aside>
  ) : (
    <button
      type="button"
      className="fixed z-40 inline-flex size-12 touch-none items-center justify-center rounded-full bg-vq-primary text-white shadow-lg hover:bg-vq-primary-hover"
      style={{ right: offset.right, bottom: offset.bottom }}
      aria-label={t('aiChat.open')}
      aria-expanded={false}
      title={t('aiChat.open')}
      data-testid="ai-chat-button"
      {...handlers}
    >
      <Bot className="size-5" />
    </button>
  );
}

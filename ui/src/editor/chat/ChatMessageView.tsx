// One message of the conversation. An assistant's answer is Markdown (tables and task lists
// too) with a copy button; its reasoning and tool calls sit in the shared progress panel, and a
// note under it names the parts of the resume its tools changed.
import { Check, Copy, PencilLine } from 'lucide-react';
import { useState } from 'react';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import type { AiToolCall } from '../../desktop/aiStream';
import { openExternalUrl } from '../../desktop/utilities';
import { isSectionType, SECTION_LABEL_KEYS } from '../sectionContent';
import { messageReasoning } from './chatAnswer';
import type { ChatMessage } from './chatSessions';
import { editedParts } from './chatTurn';

// Links open outside the window instead of navigating the editor away.
const answerComponents = {
  a: ({ href, children }: { href?: string; children?: React.ReactNode }) => (
    <a
      href={href}
      className="text-vq-primary underline"
      onClick={(event) => {
        event.preventDefault();
        if (href) openExternalUrl(href).catch((error: unknown) => console.error('Failed to open a chat link:', error));
      }}
    >
      {children}
    </a>
  ),
};

function CopyButton({ text }: { text: string }) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  const copy = () => {
    navigator.clipboard.writeText(text).then(
      () => {
        setCopied(true);
        window.setTimeout(() => setCopied(false), 1500);
      },
      (error: unknown) => console.error('Failed to copy the chat answer:', error),
    );
  };
  return (
    <button type="button" className="inline-flex items-center gap-1 rounded px-1.5 py-0.5 text-[11px] text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800" onClick={copy}>
      {copied ? <Check className="size-3" /> : <Copy className="size-3" />}
      {t(copied ? 'aiChat.copied' : 'aiChat.copy')}
    </button>
  );
}

export function AnswerBody({ answer }: { answer: string }) {
  return (
    <div className="space-y-2 break-words text-sm [&_ol]:list-decimal [&_ol]:pl-5 [&_table]:border-collapse [&_td]:border [&_td]:border-vq-line [&_td]:px-1.5 [&_th]:border [&_th]:border-vq-line [&_th]:px-1.5 [&_ul]:list-disc [&_ul]:pl-5 [&_pre]:overflow-x-auto [&_pre]:rounded [&_pre]:bg-zinc-100 [&_pre]:p-2 dark:[&_pre]:bg-zinc-800">
      <Markdown remarkPlugins={[remarkGfm]} components={answerComponents}>
        {answer}
      </Markdown>
    </div>
  );
}

export function ReplyDetails({ reasoning, toolCalls, running, startedAt }: { reasoning: string; toolCalls: readonly AiToolCall[]; running: boolean; startedAt?: number }) {
  if (!running && reasoning === '' && toolCalls.length === 0) return null;
  return (
    <AiTaskProgress
      steps={[]}
      stream={{ status: running ? 'running' : 'completed', text: '', thinking: reasoning, toolCalls, startedAt }}
      className="mb-2 text-xs"
    />
  );
}

// Names what the reply's tools stored, so the user sees which parts of the resume changed.
function EditedPartsNote({ toolCalls }: { toolCalls: readonly AiToolCall[] }) {
  const { t } = useTranslation();
  const parts = editedParts(toolCalls);
  if (parts.length === 0) return null;
  const names = parts.map((part) => {
    if (part.kind === 'details') return t('aiChat.resumeDetails');
    if (part.title.trim() !== '') return part.title;
    return isSectionType(part.sectionType) ? t(SECTION_LABEL_KEYS[part.sectionType]) : part.sectionType;
  });
  return (
    <p className="mt-1 flex items-start gap-1 text-xs text-emerald-700 dark:text-emerald-400" data-testid="chat-edited-parts">
      <PencilLine className="mt-0.5 size-3 shrink-0" />
      {t('aiChat.editedParts', { parts: names.join(t('aiChat.partSeparator')) })}
    </p>
  );
}

export function ChatMessageView({ message }: { message: ChatMessage }) {
  if (message.role === 'user') {
    return (
      <div className="flex justify-end" data-testid="chat-message" data-role="user">
        <p className="max-w-[85%] whitespace-pre-wrap break-words rounded-2xl rounded-br-sm bg-vq-primary px-3 py-2 text-sm text-white">{message.content}</p>
      </div>
    );
  }
  const { answer, reasoning } = messageReasoning(message.content, message.thinkingContent);
  return (
    <div className="flex justify-start" data-testid="chat-message" data-role="assistant">
      <div className="w-full max-w-[95%] rounded-2xl rounded-bl-sm border border-vq-line bg-white px-3 py-2 dark:bg-zinc-900">
        <ReplyDetails reasoning={reasoning} toolCalls={message.toolCalls ?? []} running={false} />
        {answer !== '' && (
          <>
            <div data-testid="chat-answer">
              <AnswerBody answer={answer} />
            </div>
            <div className="mt-1 flex justify-end">
              <CopyButton text={answer} />
            </div>
          </>
        )}
        <EditedPartsNote toolCalls={message.toolCalls ?? []} />
      </div>
    </div>
  );
}

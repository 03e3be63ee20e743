// An inline text box for a section title: Enter or leaving commits a changed, non-blank
// title; Escape gives up.
import { useState } from 'react';

export function InlineTitle({ title, onCommit, onDone }: { title: string; onCommit(title: string): void; onDone(): void }) {
  const [text, setText] = useState(title);
  const commit = () => {
    const trimmed = text.trim();
    if (trimmed !== '' && trimmed !== title) onCommit(trimmed);
    onDone();
  };
  return (
    <input
      autoFocus
      aria-label={title}
      className="min-w-0 flex-1 rounded border border-vq-primary bg-white px-1.5 py-0.5 text-sm dark:bg-zinc-900"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onClick={(event) => event.stopPropagation()}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === 'Enter') commit();
        else if (event.key === 'Escape') onDone();
      }}
    />
  );
}

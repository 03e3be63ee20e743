// Puts the selection where a toolbar edit wants it once React has rendered the new text.
import { useLayoutEffect, useRef } from 'react';
import type { TextEdit } from './markdownEdits';

export function useSelectionAfterEdit(text: string) {
  const ref = useRef<HTMLTextAreaElement>(null);
  const pending = useRef<TextEdit | null>(null);
  useLayoutEffect(() => {
    const edit = pending.current;
    const area = ref.current;
    if (!edit || !area || area.value !== edit.text) return;
    pending.current = null;
    area.focus();
    area.setSelectionRange(edit.start, edit.end);
  }, [text]);
  const apply = (edit: TextEdit, onChange: (text: string) => void) => {
    pending.current = edit;
    onChange(edit.text);
  };
  return { ref, apply };
}

// A menu or picker that drops down from its button. A press outside closes it and leaves the
// focus where the press put it; Escape, a choice or the close asked by the caller shut it and
// give the focus back to the button; the focus leaving it by Tab closes it too.
import { useCallback, useEffect, useState, type FocusEvent, type KeyboardEvent, type RefObject } from 'react';
import { returnFocus } from './focusReturn';

export interface Popup {
  open: boolean;
  toggle(): void;
  // Closes and gives the focus back to the button; call it before the chosen action, so a
  // dialog the action opens takes the button as the control to return to.
  close(): void;
  // For the element holding the button and the popup.
  boxProps: { onKeyDown(event: KeyboardEvent): void; onBlur(event: FocusEvent): void };
}

export function usePopup(button: RefObject<HTMLElement | null>, box: RefObject<HTMLElement | null>): Popup {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!open) return;
    const pressed = (event: MouseEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', pressed);
    return () => document.removeEventListener('mousedown', pressed);
  }, [open, box]);
  const close = useCallback(() => {
    setOpen(false);
    returnFocus(button.current);
  }, [button]);
  const toggle = useCallback(() => setOpen((was) => !was), []);
  const onKeyDown = (event: KeyboardEvent) => {
    if (!open || event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    close();
  };
  const onBlur = (event: FocusEvent) => {
    const next = event.relatedTarget as Node | null;
    if (open && next && box.current && !box.current.contains(next)) setOpen(false);
  };
  return { open, toggle, close, boxProps: { onKeyDown, onBlur } };
}

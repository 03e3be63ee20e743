// The one way a dialog covers the page: focus moves into the dialog when it opens and stays
// there while Tab moves on, Escape asks it to close, and when it goes the focus returns to the
// control that had it before. A click on the backdrop closes only where the caller allows it.
import * as Dialog from '@radix-ui/react-dialog';
import { useState, type MouseEvent, type ReactNode } from 'react';
import { cn } from '../lib/cn';
import { holdOpeners, openerPath, returnFocusAlong } from './focusReturn';

interface ModalSurfaceProps {
  // Asked on Escape and on a click on the backdrop; the caller decides whether it closes now.
  onClose(): void;
  backdropClassName: string;
  className: string;
  backdropCloses?: boolean;
  backdropTestId?: string;
  testId?: string;
  labelledBy?: string;
  label?: string;
  children: ReactNode;
}

export function ModalSurface({ onClose, backdropClassName, className, backdropCloses = true, backdropTestId, testId, labelledBy, label, children }: ModalSurfaceProps) {
  // The opener is whatever had the focus when the dialog first rendered.
  const [openers] = useState(openerPath);
  const closeFromBackdrop = (event: MouseEvent) => {
    if (backdropCloses && event.target === event.currentTarget) onClose();
  };
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Overlay className={cn(backdropClassName, 'modal-scroller')} data-testid={backdropTestId} onClick={closeFromBackdrop}>
        <Dialog.Content
          className={cn(className, 'modal-box')}
          ref={(element) => holdOpeners(element, openers)}
          data-testid={testId}
          aria-labelledby={labelledBy}
          aria-label={label}
          aria-describedby={undefined}
          aria-modal="true"
          // The backdrop's own click handler decides; a press outside never closes by itself.
          onInteractOutside={(event) => event.preventDefault()}
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            returnFocusAlong(openers);
          }}
        >
          {children}
        </Dialog.Content>
      </Dialog.Overlay>
    </Dialog.Root>
  );
}

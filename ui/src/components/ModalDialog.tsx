// A dialog over the page: a backdrop that closes it when clicked, a titled header with a close
// button, and the caller's body and footer below; the keyboard stays inside while it is open.
import { X } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import { ModalSurface } from './ModalSurface';

interface ModalDialogProps {
  title: ReactNode;
  onClose(): void;
  // The stacking class of the backdrop: dialogs opened over other dialogs sit higher.
  layer: string;
  testId: string;
  wide?: boolean;
  className?: string;
  // Views with a language of their own name the close button themselves.
  closeLabel?: string;
  children: ReactNode;
}

export function ModalDialog({ title, onClose, layer, testId, wide = false, className, closeLabel, children }: ModalDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
  return (
    <ModalSurface onClose={onClose} backdropClassName={cn('dialog-backdrop', layer)} className={cn('dialog-content', wide && 'dialog-content--lg', className)} labelledBy={titleId} testId={testId}>
      <div className="dialog-header">
        <h2 id={titleId} className="dialog-title">
          {title}
        </h2>
        <button type="button" className="dialog-close" aria-label={closeLabel ?? t('close')} onClick={onClose}>
          <X className="size-4" />
        </button>
      </div>
      {children}
    </ModalSurface>
  );
}

// The modal shell both dialogs share: a backdrop, a titled panel and a close button.
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ModalSurface } from '../../../components/ModalSurface';

interface DialogFrameProps {
  title: string;
  busy: boolean;
  // Whether a click on the backdrop closes while busy.
  backdropClosesWhileBusy: boolean;
  onClose(): void;
  children: ReactNode;
  footer: ReactNode;
  wide?: boolean;
}

export function DialogFrame({ title, busy, backdropClosesWhileBusy, onClose, children, footer, wide }: DialogFrameProps) {
  const { t } = useTranslation();
  return (
    <ModalSurface
      onClose={() => (!busy || backdropClosesWhileBusy) && onClose()}
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-black/40"
      backdropTestId="dialog-backdrop"
      className={`flex max-h-[90vh] w-[92vw] flex-col overflow-hidden rounded-xl bg-vq-surface shadow-xl ${wide ? 'max-w-5xl' : 'max-w-lg'}`}
      label={title}
    >
      <div className="flex items-center justify-between border-b border-vq-line px-5 py-3">
        <h2 className="text-base font-semibold">{title}</h2>
        <button type="button" aria-label={t('close')} disabled={busy} onClick={onClose} className="rounded-md p-1 hover:bg-zinc-100 disabled:opacity-50 dark:hover:bg-zinc-800">
          <X className="size-4" />
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-auto px-5 py-4">{children}</div>
      <div className="flex justify-end gap-2 border-t border-vq-line px-5 py-3">{footer}</div>
    </ModalSurface>
  );
}

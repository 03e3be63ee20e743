// The frame of every editor AI dialog: wide, titled, and impossible to close while its run is
// going, so that no answer arrives into a dialog that is gone.
import type { ReactNode } from 'react';
import { ModalDialog } from '../../components/ModalDialog';

export function AiDialogShell({ title, testId, busy, onClose, children }: { title: string; testId: string; busy: boolean; onClose(): void; children: ReactNode }) {
  return (
    <ModalDialog title={title} onClose={() => !busy && onClose()} layer="z-50" testId={testId} className="dialog-content--xl max-h-[90vh] overflow-y-auto">
      <div className="dialog-body grid gap-3 text-sm">{children}</div>
    </ModalDialog>
  );
}

export const fieldClass = 'w-full rounded-md border border-vq-line bg-transparent px-2 py-1.5 text-sm';
export const primaryButtonClass = 'inline-flex items-center gap-1 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white disabled:opacity-50';
export const secondaryButtonClass = 'inline-flex items-center gap-1 rounded-md border border-vq-line px-3 py-1.5 text-sm disabled:opacity-50';

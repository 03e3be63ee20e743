// Promise-based confirmation: any view awaits `confirm(message, options)` and gets true only
// when the user presses the action button.
import { createContext, useCallback, useContext, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '../ui/alert-dialog';
import { holdOpeners, openerPath, returnFocusAlong } from '../focusReturn';

export interface ConfirmOptions {
  title?: string;
  cancelLabel?: string;
  okLabel?: string;
  destructive?: boolean;
}

export type ConfirmFunction = (message: string, options?: ConfirmOptions) => Promise<boolean>;

interface ConfirmRequest {
  message: string;
  options: ConfirmOptions;
}

const ConfirmContext = createContext<ConfirmFunction | null>(null);

// Texts a caller leaves out come from the interface's language, so no question is asked in the
// other language.
export function ConfirmProvider({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const [request, setRequest] = useState<ConfirmRequest | null>(null);
  const resolver = useRef<((answer: boolean) => void) | null>(null);
  // The control that asked: a question asked while another is open keeps the first one's, since
  // the focus is then inside the dialog being withdrawn.
  const openers = useRef<HTMLElement[]>([]);
  // A fresh dialog box per request: one asked while the last is still fading out must mount
  // anew, or the cancel button never gets the focus.
  const [requestNumber, setRequestNumber] = useState(0);

  const confirm = useCallback<ConfirmFunction>((message, options = {}) => {
    return new Promise<boolean>((resolve) => {
      // One dialog at a time: a new question withdraws the open one, which counts as a no, so
      // no caller is left waiting for an answer that can never come.
      if (resolver.current) resolver.current(false);
      else openers.current = openerPath();
      resolver.current = resolve;
      setRequestNumber((number) => number + 1);
      setRequest({ message, options });
    });
  }, []);

  // Only the first answer counts: the close that follows a button's answer finds nothing pending.
  const answer = useCallback((value: boolean) => {
    const resolve = resolver.current;
    if (!resolve) return;
    resolver.current = null;
    setRequest(null);
    resolve(value);
  }, []);

  const options = request?.options ?? {};
  return (
    <ConfirmContext.Provider value={confirm}>
      {children}
      <AlertDialog open={request !== null} onOpenChange={(open) => !open && answer(false)}>
        <AlertDialogContent
          key={requestNumber}
          ref={(element) => holdOpeners(element, openers.current)}
          size="default"
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            returnFocusAlong(openers.current);
          }}
        >
          <AlertDialogHeader>
            <AlertDialogTitle>{options.title ?? t('confirmTitle')}</AlertDialogTitle>
            <AlertDialogDescription className="whitespace-pre-line">{request?.message ?? ''}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel onClick={() => answer(false)}>{options.cancelLabel ?? t('confirmCancel')}</AlertDialogCancel>
            <AlertDialogAction variant={options.destructive ? 'destructive' : 'default'} onClick={() => answer(true)}>
              {options.okLabel ?? t('confirmOk')}
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </ConfirmContext.Provider>
  );
}

export function useConfirm(): ConfirmFunction {
  const confirm = useContext(ConfirmContext);
  if (!confirm) throw new Error('useConfirm 必须在 ConfirmProvider 内使用');
  return confirm;
}

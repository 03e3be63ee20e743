// Whether the platform account can serve the chat: asked when the panel opens, whenever the
// window regains focus and when the AI settings change. A device the platform has disabled
// (status 3), or an account that cannot be read, leaves the chat unavailable.
import { useEffect, useState } from 'react';
import { platformAccount } from '../../desktop/client';

const DISABLED_DEVICE_STATUS = 3;

export function accountServesChat(account: unknown): boolean {
  const status = (account as { deviceStatus?: unknown } | null)?.deviceStatus;
  return status !== DISABLED_DEVICE_STATUS;
}

export function useChatAvailability(open: boolean): boolean {
  const [available, setAvailable] = useState(true);
  useEffect(() => {
    if (!open) return undefined;
    let asked = 0;
    let live = true;
    const check = () => {
      asked += 1;
      const own = asked;
      platformAccount().then(
        (account) => live && own === asked && setAvailable(accountServesChat(account)),
        (error: unknown) => {
          console.warn('Failed to read the platform account for the AI chat:', error);
          if (live && own === asked) setAvailable(false);
        },
      );
    };
    check();
    window.addEventListener('focus', check);
    window.addEventListener('ai-settings-changed', check);
    return () => {
      live = false;
      window.removeEventListener('focus', check);
      window.removeEventListener('ai-settings-changed', check);
    };
  }, [open]);
  return available;
}

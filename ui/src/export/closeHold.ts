// A close of the window waits while an export is produced and written: the export holds the
// close, the host says when a close is waiting, and the release lets that close go ahead (the
// program then ends). Without the host, or when it refuses the hold, nothing waits and the
// release does nothing.
import { listenDesktopEvent } from '../desktop/bridge';
import { holdWindowClose, releaseWindowClose } from '../desktop/client';

export const WINDOW_CLOSE_HELD_EVENT = 'desktop://window-close-held';

export async function holdCloseWhileExporting(onCloseWaiting: () => void): Promise<() => void> {
  const unlisten = await listenDesktopEvent(WINDOW_CLOSE_HELD_EVENT, () => onCloseWaiting()).catch(() => () => {});
  const held = await holdWindowClose().then(
    () => true,
    () => false,
  );
  let released = false;
  return () => {
    if (released) return;
    released = true;
    unlisten();
    if (held) void releaseWindowClose().catch(() => undefined);
  };
}

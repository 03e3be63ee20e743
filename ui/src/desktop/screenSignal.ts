// The abort signal of a screen: it fires when the component that asked for it leaves the page,
// so a stream started under it stops on the host instead of running on, and being paid for,
// with nobody left to see its answer. Read it when a run starts: a remount gets a fresh one.
import { useCallback, useEffect, useRef } from 'react';

export function useScreenSignal(): () => AbortSignal {
  const controller = useRef(new AbortController());
  useEffect(() => {
    const mounted = new AbortController();
    controller.current = mounted;
    return () => mounted.abort();
  }, []);
  return useCallback(() => controller.current.signal, []);
}

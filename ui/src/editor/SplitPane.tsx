// The editor column beside the preview, with a separator that drags, steps by keys and resets.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DEFAULT_SPLIT, clampSplitPercent, readStoredSplit, writeStoredSplit } from './split';

const KEY_STEP = 4;
const WRITE_PAUSE_MS = 160;

export function SplitPane({ left, right }: { left: ReactNode; right: ReactNode }) {
  const { t } = useTranslation();
  const container = useRef<HTMLDivElement>(null);
  const [percent, setPercent] = useState(() => readStoredSplit());
  const dragging = useRef(false);

  const widthOf = () => container.current?.getBoundingClientRect().width ?? 0;
  const setClamped = (value: number) => setPercent(clampSplitPercent(value, widthOf()));

  useLayoutEffect(() => {
    const element = container.current;
    if (!element) return;
    const reclamp = () =>
      setPercent((current) => {
        const next = clampSplitPercent(current, widthOf());
        return Math.abs(next - current) > 0.01 ? next : current;
      });
    reclamp();
    const observer = new ResizeObserver(reclamp);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const timer = setTimeout(() => writeStoredSplit(percent), WRITE_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [percent]);

  const follow = (clientX: number) => {
    const box = container.current?.getBoundingClientRect();
    if (box && box.width > 0) setClamped(((clientX - box.left) / box.width) * 100);
  };

  return (
    <div ref={container} className="flex h-full min-h-0 w-full" data-testid="split-pane" data-split={percent.toFixed(2)}>
      <div className="min-h-0 min-w-0 overflow-y-auto" style={{ flex: `${percent} 1 0px` }}>
        {left}
      </div>
      <div
        role="separator"
        aria-orientation="vertical"
        aria-label={t('editor.layout.resize')}
        aria-valuenow={Math.round(percent)}
        aria-valuemin={25}
        aria-valuemax={75}
        tabIndex={0}
        className="w-[9px] shrink-0 cursor-col-resize border-x border-vq-line bg-zinc-50 outline-none hover:bg-vq-primary-soft focus-visible:bg-vq-primary-soft dark:bg-zinc-900"
        onPointerDown={(event) => {
          dragging.current = true;
          event.currentTarget.setPointerCapture(event.pointerId);
        }}
        onPointerMove={(event) => dragging.current && follow(event.clientX)}
        onPointerUp={(event) => {
          dragging.current = false;
          event.currentTarget.releasePointerCapture(event.pointerId);
        }}
        onDoubleClick={() => setClamped(DEFAULT_SPLIT)}
        onKeyDown={(event) => {
          if (event.key === 'ArrowLeft') setClamped(percent - KEY_STEP);
          else if (event.key === 'ArrowRight') setClamped(percent + KEY_STEP);
          else if (event.key === 'Home') setClamped(DEFAULT_SPLIT);
          else return;
          event.preventDefault();
        }}
      />
      <div className="min-h-0 min-w-0 overflow-hidden" style={{ flex: `${100 - percent} 1 0px` }}>
        {right}
      </div>
    </div>
  );
}

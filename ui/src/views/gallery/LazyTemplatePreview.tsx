// A resume page drawn at the width of its positioned parent, only once it scrolls near the
// window, so a grid of cards draws what the user sees.
import { useEffect, useRef, useState } from 'react';
import type { Resume } from '../../records/document';
import { TemplatePreview } from '../../templates/TemplatePreview';

const PAGE_WIDTH = 794;
const PAGE_HEIGHT = 1123;

function useVisible(target: React.RefObject<HTMLDivElement | null>, resume: Resume | null): boolean {
  const [visible, setVisible] = useState(() => typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    const element = target.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) {
          setVisible(true);
          observer.disconnect();
        }
      },
      { rootMargin: '240px' },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [target, resume]);
  return visible;
}

function useScale(target: React.RefObject<HTMLDivElement | null>): number {
  const [scale, setScale] = useState(0);
  useEffect(() => {
    const element = target.current;
    if (!element) return;
    const apply = (width: number) => {
      if (width > 0) setScale(width / PAGE_WIDTH);
    };
    if (typeof ResizeObserver === 'undefined') {
      apply(element.clientWidth);
      return;
    }
    const observer = new ResizeObserver((entries) => {
      for (const entry of entries) apply(entry.contentRect?.width || element.clientWidth);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [target]);
  return scale;
}

export function LazyTemplatePreview({ resume, className }: { resume: Resume | null; className?: string }) {
  const box = useRef<HTMLDivElement>(null);
  const visible = useVisible(box, resume);
  const scale = useScale(box);
  const shown = resume !== null && visible && scale > 0;
  return (
    <div
      ref={box}
      aria-hidden="true"
      inert
      className={`pointer-events-none absolute inset-0 overflow-hidden bg-white transition-opacity duration-300 ${shown ? 'opacity-100' : 'opacity-0'} ${className ?? ''}`}
      data-lazy-preview={shown ? 'shown' : 'waiting'}
    >
      {shown && (
        <div className="bg-white" style={{ width: PAGE_WIDTH, height: PAGE_HEIGHT, transform: `scale(${scale})`, transformOrigin: 'top left' }}>
          <div className="h-full [&_[data-theme-scope]]:h-full [&_[data-theme-scope]>div]:min-h-full">
            <TemplatePreview resume={resume} />
          </div>
        </div>
      )}
    </div>
  );
}

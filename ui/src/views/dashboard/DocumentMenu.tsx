// The "more" menu of a resume on the dashboard; its clicks never reach the card beneath.
import { Ellipsis } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../lib/cn';

export function DocumentMenu({ onRename, onDuplicate, onDelete, className }: { onRename(): void; onDuplicate(): void; onDelete(): void; className?: string }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent) => box.current && !box.current.contains(event.target as Node) && setOpen(false);
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [open]);
  const pick = (action: () => void) => () => {
    setOpen(false);
    action();
  };
  return (
    <div ref={box} className={cn('relative', open && 'opacity-100', className)} onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()} data-open={open}>
      <button type="button" aria-label={t('commonMore')} aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen(!open)} className="inline-flex size-8 items-center justify-center rounded-md bg-white/90 text-zinc-600 shadow-sm hover:bg-white dark:bg-zinc-800">
        <Ellipsis className="size-4" />
      </button>
      {open && (
        <div role="menu" className="absolute right-0 z-20 mt-1 w-32 rounded-lg border border-vq-line bg-white py-1 text-sm shadow-lg dark:bg-zinc-900">
          <button type="button" role="menuitem" className="block w-full px-3 py-1.5 text-left hover:bg-zinc-100 dark:hover:bg-zinc-800" onClick={pick(onRename)}>
            {t('commonRename')}
          </button>
          <button type="button" role="menuitem" className="block w-full px-3 py-1.5 text-left hover:bg-zinc-100 dark:hover:bg-zinc-800" onClick={pick(onDuplicate)}>
            {t('commonDuplicate')}
          </button>
          <button type="button" role="menuitem" className="block w-full px-3 py-1.5 text-left text-red-600 hover:bg-red-50 dark:hover:bg-red-950" onClick={pick(onDelete)}>
            {t('commonDelete')}
          </button>
        </div>
      )}
    </div>
  );
}

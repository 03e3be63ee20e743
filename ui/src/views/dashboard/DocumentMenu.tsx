// The "more" menu of a resume on the dashboard; its clicks never reach the card beneath. It
// opens with the first item focused, the arrow keys move through the items and Escape closes it.
import { Ellipsis } from 'lucide-react';
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { menuTarget } from '../../components/popupKeys';
import { usePopup } from '../../components/usePopup';
import { cn } from '../../lib/cn';

export function DocumentMenu({ onRename, onDuplicate, onDelete, className }: { onRename(): void; onDuplicate(): void; onDelete(): void; className?: string }) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const popup = usePopup(button, box);
  const items = () => Array.from(menu.current?.querySelectorAll<HTMLElement>('[role=menuitem]') ?? []);
  useEffect(() => {
    if (popup.open) items()[0]?.focus();
  }, [popup.open]);
  const pick = (action: () => void) => () => {
    popup.close();
    action();
  };
  const move = (event: KeyboardEvent) => {
    const list = items();
    const target = menuTarget(event.key, list.indexOf(document.activeElement as HTMLElement), list.length);
    if (target === null) return;
    event.preventDefault();
    list[target].focus();
  };
  const openWithArrow = (event: KeyboardEvent) => {
    if (popup.open || (event.key !== 'ArrowDown' && event.key !== 'ArrowUp')) return;
    event.preventDefault();
    popup.toggle();
  };
  const item = 'block w-full px-3 py-1.5 text-left hover:bg-zinc-100 focus:bg-zinc-100 focus:outline-none dark:hover:bg-zinc-800 dark:focus:bg-zinc-800';
  return (
    <div
      ref={box}
      className={cn('relative', popup.open && 'opacity-100', className)}
      onClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        popup.boxProps.onKeyDown(event);
        event.stopPropagation();
      }}
      onBlur={popup.boxProps.onBlur}
      data-open={popup.open}
    >
      <button ref={button} type="button" aria-label={t('commonMore')} aria-haspopup="menu" aria-expanded={popup.open} onClick={popup.toggle} onKeyDown={openWithArrow} className="inline-flex size-8 items-center justify-center rounded-md bg-white/90 text-zinc-600 shadow-sm hover:bg-white dark:bg-zinc-800">
        <Ellipsis className="size-4" />
      </button>
      {popup.open && (
        <div ref={menu} role="menu" aria-label={t('commonMore')} onKeyDown={move} className="absolute right-0 z-20 mt-1 w-32 rounded-lg border border-vq-line bg-white py-1 text-sm shadow-lg dark:bg-zinc-900">
          <button type="button" role="menuitem" tabIndex={-1} className={item} onClick={pick(onRename)}>
            {t('commonRename')}
          </button>
          <button type="button" role="menuitem" tabIndex={-1} className={item} onClick={pick(onDuplicate)}>
            {t('commonDuplicate')}
          </button>
          <button type="button" role="menuitem" tabIndex={-1} className={cn(item, 'text-red-600 hover:bg-red-50 focus:bg-red-50 dark:hover:bg-red-950 dark:focus:bg-red-950')} onClick={pick(onDelete)}>
            {t('commonDelete')}
          </button>
        </div>
      )}
    </div>
  );
}

// A control whose feature comes with a later part of the program: shown, disabled, and saying so.
import type { LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';

export function NotBuiltButton({ label, icon: Icon, compact = false, className }: { label: string; icon?: LucideIcon; compact?: boolean; className?: string }) {
  const { t } = useTranslation();
  const text = t('notBuiltYet', { name: label });
  return (
    <button type="button" disabled title={text} aria-label={text} data-testid="not-built-control" className={cn('inline-flex items-center gap-1.5 rounded-md px-2 py-1 text-xs text-zinc-400', className)}>
      {Icon && <Icon className="size-4" />}
      {!compact && <span>{text}</span>}
    </button>
  );
}

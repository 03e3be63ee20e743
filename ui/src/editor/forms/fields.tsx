// The small field widgets the section forms are built from.
import { X } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../lib/cn';

export const inputClass =
  'w-full rounded-md border border-vq-line bg-white px-2.5 py-1.5 text-sm text-zinc-900 outline-none focus:border-vq-primary dark:bg-zinc-900 dark:text-zinc-100 aria-[invalid=true]:border-red-500';

export const iconButtonClass =
  'inline-flex size-7 shrink-0 items-center justify-center rounded-md text-zinc-500 hover:bg-zinc-100 hover:text-zinc-900 disabled:opacity-50 dark:hover:bg-zinc-800';

export function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function FieldGrid({ children }: { children: ReactNode }) {
  return <div className="grid grid-cols-[repeat(auto-fit,minmax(190px,1fr))] gap-3">{children}</div>;
}

export function FieldLabel({ htmlFor, children }: { htmlFor?: string; children: ReactNode }) {
  return (
    <label htmlFor={htmlFor} className="mb-1 block text-xs font-medium text-zinc-600 dark:text-zinc-400">
      {children}
    </label>
  );
}

export function TextField({
  label,
  value,
  onChange,
  type = 'text',
  className,
}: {
  label: string;
  value: unknown;
  onChange(value: string): void;
  type?: string;
  className?: string;
}) {
  const id = useId();
  return (
    <div className={className}>
      <FieldLabel htmlFor={id}>{label}</FieldLabel>
      <input id={id} type={type} className={inputClass} placeholder={label} value={textOf(value)} onChange={(event) => onChange(event.target.value)} />
    </div>
  );
}

// The stored text is the chosen option itself; a stored text that is not among the options
// shows no choice and stays stored.
export function SelectField({ label, value, options, onChange }: { label: string; value: unknown; options: string[]; onChange(value: string): void }) {
  const { t } = useTranslation();
  const id = useId();
  const text = textOf(value);
  return (
    <div>
      <FieldLabel htmlFor={id}>{label}</FieldLabel>
      <div className="flex items-center gap-1">
        <select id={id} className={inputClass} value={options.includes(text) ? text : ''} onChange={(event) => onChange(event.target.value)}>
          <option value="" disabled>
            {label}
          </option>
          {options.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
        {text !== '' && (
          <button type="button" className={iconButtonClass} aria-label={t('editor.fields.clear')} title={t('editor.fields.clear')} onClick={() => onChange('')}>
            <X className="size-4" />
          </button>
        )}
      </div>
    </div>
  );
}

export function RemoveItemButton({ onRemove, className }: { onRemove(): void; className?: string }) {
  const { t } = useTranslation();
  return (
    <button type="button" className={cn(iconButtonClass, className)} aria-label={t('editor.fields.removeItem')} title={t('editor.fields.removeItem')} onClick={onRemove}>
      <X className="size-4" />
    </button>
  );
}

// An entry of a list form: "#" and its position, then its fields. The remove button sits in
// the heading unless the form places it itself.
export function ItemCard({ position, onRemove, handle, children, className }: { position: number; onRemove?: () => void; handle?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <div className={cn('border-t border-vq-line pt-3 first:border-t-0 first:pt-0', className)} data-testid="item-card">
      <div className="mb-2 flex items-center gap-2">
        {handle}
        <span className="text-xs font-semibold text-zinc-500">#{position}</span>
        {onRemove && <RemoveItemButton className="ml-auto" onRemove={onRemove} />}
      </div>
      {children}
    </div>
  );
}

export function AddButton({ label, onClick }: { label: string; onClick(): void }) {
  return (
    <button type="button" onClick={onClick} className="mt-3 w-full rounded-md border border-dashed border-vq-line py-1.5 text-sm text-zinc-600 hover:border-vq-primary hover:text-vq-primary dark:text-zinc-300">
      + {label}
    </button>
  );
}

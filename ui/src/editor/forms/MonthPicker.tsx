// A year-and-month picker that stores "YYYY-MM"; other stored forms show as empty and stay
// stored until a month is chosen or the value is cleared. An end date may offer "Present": the
// open end of what is still going on.
import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { gridTarget } from '../../components/popupKeys';
import { usePopup } from '../../components/usePopup';
import { cn } from '../../lib/cn';
import { FieldLabel, iconButtonClass, inputClass } from './fields';

const MONTHS = ['01', '02', '03', '04', '05', '06', '07', '08', '09', '10', '11', '12'];

export function splitMonth(value: string): { year: string; month: string } | null {
  const cut = value.indexOf('-');
  if (cut < 0) return null;
  const year = value.slice(0, cut);
  const month = value.slice(cut + 1);
  return MONTHS.includes(month) && /^\d{4}$/.test(year) ? { year, month } : null;
}

// The open end as older stores and imported profiles wrote it in the end date itself.
export function isPresentMark(value: unknown): boolean {
  return typeof value === 'string' && ['至今', 'present'].includes(value.trim().toLowerCase());
}

const MONTH_COLUMNS = 4;
const EDGE = 8;
const GAP = 4;

// Where the open picker stands in the window: below its button when it fits there, else above,
// and moved left as far as the window's right edge needs; never beyond a window edge.
export function pickerPlace(button: DOMRect, picker: { width: number; height: number }, window: { width: number; height: number }): { top: number; left: number } {
  const below = button.bottom + GAP;
  const above = button.top - GAP - picker.height;
  const top = below + picker.height <= window.height - EDGE || above < EDGE ? below : above;
  const clamp = (value: number, high: number) => Math.max(EDGE, Math.min(value, high));
  return { top: clamp(top, window.height - EDGE - picker.height), left: clamp(button.left, window.width - EDGE - picker.width) };
}

// The picker is fixed to the window, so no scrolling column clips it; it follows its button
// while the page scrolls or the window changes size.
function usePickerPlace(open: boolean, button: RefObject<HTMLButtonElement | null>, picker: RefObject<HTMLDivElement | null>): CSSProperties {
  const [place, setPlace] = useState<{ top: number; left: number } | null>(null);
  useLayoutEffect(() => {
    if (!open) {
      setPlace(null);
      return;
    }
    const measure = () => {
      if (!button.current || !picker.current) return;
      setPlace(pickerPlace(button.current.getBoundingClientRect(), picker.current.getBoundingClientRect(), { width: window.innerWidth, height: window.innerHeight }));
    };
    measure();
    window.addEventListener('scroll', measure, true);
    window.addEventListener('resize', measure);
    return () => {
      window.removeEventListener('scroll', measure, true);
      window.removeEventListener('resize', measure);
    };
  }, [open, button, picker]);
  return place ? { position: 'fixed', top: place.top, left: place.left } : { position: 'fixed', top: 0, left: 0, visibility: 'hidden' };
}

export interface PresentChoice {
  chosen: boolean;
  choose(): void;
}

export function MonthPicker({ label, value, onChange, present }: { label: string; value: string | null | undefined; onChange(value: string): void; present?: PresentChoice }) {
  const { t } = useTranslation();
  const stored = typeof value === 'string' ? value : '';
  const shown = splitMonth(stored);
  const [year, setYear] = useState(() => Number(shown?.year ?? new Date().getFullYear()));
  // The month the grid's one tab stop is on, moved by the arrow keys.
  const [active, setActive] = useState(0);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const picker = useRef<HTMLDivElement>(null);
  const grid = useRef<HTMLDivElement>(null);
  const popup = usePopup(button, box);
  const open = popup.open;
  const place = usePickerPlace(open, button, picker);
  const monthButtons = () => Array.from(grid.current?.querySelectorAll<HTMLButtonElement>('button') ?? []);

  // The chosen month (or January) takes the focus once the open picker has its place: a hidden
  // one cannot take it. Later moves focus the month themselves.
  const placed = open && place.visibility !== 'hidden';
  useEffect(() => {
    if (placed) monthButtons()[active]?.focus();
  }, [placed]);

  const toggle = () => {
    if (!open) {
      setYear(Number(shown?.year ?? new Date().getFullYear()));
      setActive(shown ? MONTHS.indexOf(shown.month) : 0);
    }
    popup.toggle();
  };
  const choose = (month: string) => {
    popup.close();
    onChange(`${year}-${month}`);
  };
  const moveInGrid = (event: KeyboardEvent) => {
    const target = gridTarget(event.key, active, MONTHS.length, MONTH_COLUMNS);
    if (target === null) return;
    event.preventDefault();
    setActive(target);
    monthButtons()[target]?.focus();
  };
  const shownText = present?.chosen ? t('editor.fields.present') : shown ? t('editor.fields.dateDisplay', { year: shown.year, month: t(`editor.fields.months.${shown.month}`) }) : '';

  return (
    <div className="relative" ref={box} data-testid="month-picker" {...popup.boxProps}>
      <FieldLabel>{label}</FieldLabel>
      <button
        ref={button}
        type="button"
        className={cn(inputClass, 'flex items-center gap-2 text-left')}
        aria-label={shownText ? t('editor.fields.dateFieldName', { label, value: shownText }) : label}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={toggle}
      >
        <CalendarDays className="size-4 text-zinc-400" />
        <span className={shownText ? '' : 'text-zinc-400'}>{shownText || label}</span>
      </button>
      {open && (
        <div ref={picker} role="dialog" aria-label={label} style={place} className="z-30 w-64 rounded-lg border border-vq-line bg-white p-3 shadow-lg dark:bg-zinc-900">
          <div className="mb-2 flex items-center justify-between">
            <button type="button" className={iconButtonClass} aria-label={t('editor.fields.previousYear')} onClick={() => setYear(year - 1)}>
              <ChevronLeft className="size-4" />
            </button>
            <span className="text-sm font-semibold" data-testid="month-picker-year">
              {year}
            </span>
            <button type="button" className={iconButtonClass} aria-label={t('editor.fields.nextYear')} onClick={() => setYear(year + 1)}>
              <ChevronRight className="size-4" />
            </button>
          </div>
          <div ref={grid} role="grid" aria-label={String(year)} className="grid gap-1" onKeyDown={moveInGrid}>
            {[0, 1, 2].map((row) => (
              <div key={row} role="row" className="grid grid-cols-4 gap-1">
                {MONTHS.slice(row * MONTH_COLUMNS, (row + 1) * MONTH_COLUMNS).map((month) => (
                  <div key={month} role="gridcell" aria-selected={shown?.year === String(year) && shown.month === month}>
                    <button
                      type="button"
                      tabIndex={MONTHS.indexOf(month) === active ? 0 : -1}
                      onClick={() => choose(month)}
                aria-pressed={shown?.year === String(year) && shown.month === month}
                      className={cn(
                        'w-full rounded-md px-1 py-1 text-sm hover:bg-zinc-100 dark:hover:bg-zinc-800',
                        shown?.year === String(year) && shown.month === month && 'bg-vq-primary text-white hover:bg-vq-primary',
                      )}
                    >
                      {t(`editor.fields.months.${month}`)}
                    </button>
                  </div>
                ))}
              </div>
            ))}
          </div>
          {present && (
            <button
              type="button"
              aria-pressed={present.chosen}
              className={cn('mt-2 w-full rounded-md border border-vq-line py-1 text-sm hover:bg-zinc-50 dark:hover:bg-zinc-800', present.chosen && 'bg-vq-primary text-white hover:bg-vq-primary')}
              onClick={() => {
                popup.close();
                present.choose();
              }}
            >
              {t('editor.fields.present')}
            </button>
          )}
          {stored !== '' && (
            <button
              type="button"
              className="mt-2 w-full rounded-md border border-vq-line py-1 text-sm text-zinc-600 hover:bg-zinc-50 dark:text-zinc-300"
              onClick={() => {
                popup.close();
                onChange('');
              }}
            >
              {t('editor.fields.clear')}
            </button>
          )}
        </div>
      )}
    </div>
  );
}

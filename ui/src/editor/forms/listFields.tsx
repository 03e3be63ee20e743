// Lists of short texts and of Markdown highlights inside a section entry.
import { Bold, Code, Eye, Italic, Link, List, Pencil, Strikethrough, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AddButton, FieldLabel, iconButtonClass, inputClass } from './fields';
import { MarkdownPreview } from './MarkdownTextArea';
import { toggleBulletLines, wrapSelection, type TextEdit } from './markdownEdits';
import { DragHandle, SortableArea, SortableRow } from './sortable';
import { useSelectionAfterEdit } from './useSelectionAfterEdit';

export function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.map((entry) => (typeof entry === 'string' ? entry : '')) : [];
}

const replaced = (list: string[], index: number, text: string) => list.map((entry, position) => (position === index ? text : entry));
const removed = (list: string[], index: number) => list.filter((_, position) => position !== index);

// Entries are addressed by a prefix and their position while dragging.
export function positionIds(prefix: string, count: number): string[] {
  const safe = prefix.replace(/[^A-Za-z0-9_-]+/g, '-');
  return Array.from({ length: count }, (_, position) => `${safe}-${position}`);
}

export function StringListField({ label, value, onChange }: { label: string; value: unknown; onChange(list: string[]): void }) {
  const { t } = useTranslation();
  const list = textList(value);
  return (
    <div>
      <FieldLabel>{label}</FieldLabel>
      <div className="flex flex-col gap-1.5">
        {list.map((entry, index) => (
          <div key={index} className="flex items-start gap-1">
            <textarea rows={2} aria-label={`${label} ${index + 1}`} className={inputClass} value={entry} onChange={(event) => onChange(replaced(list, index, event.target.value))} />
            <button type="button" className={iconButtonClass} aria-label={t('editor.fields.removeItem')} onClick={() => onChange(removed(list, index))}>
              <X className="size-4" />
            </button>
          </div>
        ))}
      </div>
      <AddButton label="Add" onClick={() => onChange([...list, ''])} />
    </div>
  );
}

export function SortableStringList({ label, idPrefix, value, onChange }: { label: string; idPrefix: string; value: unknown; onChange(list: string[]): void }) {
  const { t } = useTranslation();
  const list = textList(value);
  const ids = positionIds(`${idPrefix}-technologies`, list.length);
  return (
    <div>
      <FieldLabel>{label}</FieldLabel>
      <SortableArea items={list} ids={ids} distance={8} onReorder={onChange}>
        <div className="flex flex-col gap-1.5">
          {list.map((entry, index) => (
            <SortableRow key={ids[index]} id={ids[index]!}>
              {(handle) => (
                <div className="flex items-start gap-1">
                  <DragHandle label={t('editor.fields.reorderItem')} handle={handle} />
                  <textarea rows={2} aria-label={`${label} ${index + 1}`} className={inputClass} value={entry} onChange={(event) => onChange(replaced(list, index, event.target.value))} />
                  <button type="button" className={iconButtonClass} title={t('editor.fields.removeItem')} aria-label={t('editor.fields.removeItem')} onClick={() => onChange(removed(list, index))}>
                    <X className="size-4" />
                  </button>
                </div>
              )}
            </SortableRow>
          ))}
        </div>
      </SortableArea>
      <AddButton label={t('editor.fields.addItem')} onClick={() => onChange([...list, ''])} />
    </div>
  );
}

function HighlightEditor({ value, rows, onChange }: { value: string; rows: number; onChange(text: string): void }) {
  const { t } = useTranslation();
  const { ref, apply } = useSelectionAfterEdit(value);
  const edit = (make: (text: string, start: number, end: number) => TextEdit) => {
    const area = ref.current;
    if (area) apply(make(area.value, area.selectionStart, area.selectionEnd), onChange);
  };
  const tools = [
    { key: 'markdownBold', icon: Bold, make: (s: string, a: number, b: number) => wrapSelection(s, a, b, '**') },
    { key: 'markdownItalic', icon: Italic, make: (s: string, a: number, b: number) => wrapSelection(s, a, b, '*') },
    { key: 'markdownStrike', icon: Strikethrough, make: (s: string, a: number, b: number) => wrapSelection(s, a, b, '~~') },
    { key: 'markdownCode', icon: Code, make: (s: string, a: number, b: number) => wrapSelection(s, a, b, '`') },
    { key: 'markdownLink', icon: Link, make: (s: string, a: number, b: number) => wrapSelection(s, a, b, '[', '](https://)') },
    { key: 'markdownList', icon: List, make: toggleBulletLines },
  ];
  return (
    <>
      <div className="mb-1 flex gap-0.5">
        {tools.map(({ key, icon: Icon, make }) => (
          <button key={key} type="button" className={iconButtonClass} title={t(`editor.fields.${key}`)} aria-label={t(`editor.fields.${key}`)} onMouseDown={(event) => event.preventDefault()} onClick={() => edit(make)}>
            <Icon className="size-3.5" />
          </button>
        ))}
      </div>
      <textarea ref={ref} rows={rows} className={inputClass} placeholder={t('editor.fields.markdownPlaceholder')} value={value} onChange={(event) => onChange(event.target.value)} />
    </>
  );
}

export function SortableMarkdownList({ label, idPrefix, value, onChange, rows = 2 }: { label: string; idPrefix: string; value: unknown; onChange(list: string[]): void; rows?: number }) {
  const { t } = useTranslation();
  const list = textList(value);
  const ids = positionIds(`${idPrefix}-highlights`, list.length);
  // Preview toggles belong to positions, not to entries.
  const [previewing, setPreviewing] = useState<Set<number>>(new Set());
  const togglePreview = (index: number) => {
    const next = new Set(previewing);
    if (next.has(index)) next.delete(index);
    else next.add(index);
    setPreviewing(next);
  };
  return (
    <div data-testid="highlights">
      <FieldLabel>{label}</FieldLabel>
      <SortableArea items={list} ids={ids} distance={8} onReorder={onChange}>
        <div className="flex flex-col gap-2">
          {list.map((entry, index) => (
            <SortableRow key={ids[index]} id={ids[index]!}>
              {(handle) => (
                <div className="rounded-md border border-vq-line p-2">
                  <div className="mb-1 flex items-center gap-1">
                    <DragHandle label={t('editor.fields.reorderItem')} handle={handle} />
                    <span className="text-xs text-zinc-500">#{index + 1}</span>
                    <span className="ml-auto" />
                    <button type="button" className={iconButtonClass} aria-label={t(previewing.has(index) ? 'editor.fields.markdownEdit' : 'editor.fields.markdownPreview')} onClick={() => togglePreview(index)}>
                      {previewing.has(index) ? <Pencil className="size-3.5" /> : <Eye className="size-3.5" />}
                    </button>
                    <button type="button" className={iconButtonClass} aria-label={t('editor.fields.removeItem')} title={t('editor.fields.removeItem')} onClick={() => onChange(removed(list, index))}>
                      <X className="size-4" />
                    </button>
                  </div>
                  {previewing.has(index) ? (
                    <MarkdownPreview text={entry} emptyText={t('editor.fields.markdownEmpty')} />
                  ) : (
                    <HighlightEditor value={entry} rows={rows} onChange={(text) => onChange(replaced(list, index, text))} />
                  )}
                </div>
              )}
            </SortableRow>
          ))}
        </div>
      </SortableArea>
      <AddButton label={t('editor.fields.addItem')} onClick={() => onChange([...list, ''])} />
    </div>
  );
}

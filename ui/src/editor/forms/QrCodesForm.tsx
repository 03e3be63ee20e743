// QR code links: label and address per row, a check of the address when leaving its box, and
// collection of the links found elsewhere in the resume.
import { X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCurrentResumeStore } from '../currentResumeStore';
import { AddButton, iconButtonClass, inputClass, textOf } from './fields';
import { itemKey, listEditor, type SectionFormProps } from './formTypes';
import { detectQrLinks, isValidQrUrl } from './qrCodes';

export function QrCodesForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  const [invalid, setInvalid] = useState<Set<string>>(new Set());
  const mark = (key: string, bad: boolean) =>
    setInvalid((current) => {
      if (current.has(key) === bad) return current;
      const next = new Set(current);
      if (bad) next.add(key);
      else next.delete(key);
      return next;
    });

  const autoDetect = () => {
    const found = detectQrLinks(useCurrentResumeStore.getState().sections, list.items);
    if (found.length > 0) list.send([...list.items, ...found]);
  };

  return (
    <div>
      <div className="flex flex-col gap-2">
        {list.items.map((item, index) => {
          const key = itemKey(item, index);
          const bad = invalid.has(key);
          return (
            <div key={key} className="flex items-center gap-2" data-testid="qr-row">
              <input className={`${inputClass} max-w-40`} placeholder={t('editor.fields.qrLabel')} aria-label={t('editor.fields.qrLabel')} value={textOf(item.label)} onChange={(event) => list.change(index, { label: event.target.value })} />
              <input
                className={inputClass}
                placeholder={t('editor.fields.qrUrl')}
                aria-label={t('editor.fields.qrUrl')}
                aria-invalid={bad}
                title={bad ? t('editor.fields.qrUrlInvalid') : undefined}
                value={textOf(item.url)}
                onChange={(event) => {
                  list.change(index, { url: event.target.value });
                  if (bad && isValidQrUrl(event.target.value)) mark(key, false);
                }}
                onBlur={(event) => mark(key, !isValidQrUrl(event.target.value))}
              />
              <button type="button" className={iconButtonClass} aria-label={t('editor.fields.removeItem')} onClick={() => list.remove(index)}>
                <X className="size-4" />
              </button>
            </div>
          );
        })}
      </div>
      <div className="grid grid-cols-2 gap-2">
        <AddButton label={t('editor.fields.qrAdd')} onClick={() => list.send([...list.items, { id: `qr-${Date.now()}`, label: '', url: '' }])} />
        <AddButton label={t('editor.fields.qrAutoGenerate')} onClick={autoDetect} />
      </div>
    </div>
  );
}

// The theme panel's template grid: every template id with its sketch and its name; the resume's
// own template is marked, a click switches to another.
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import { templateIds } from '../templates/ids';
import { templateDisplayName } from '../views/gallery/templateCategories';
import { TemplateThumbnail } from '../views/gallery/TemplateThumbnail';
import { useCurrentResumeStore } from './currentResumeStore';

export function TemplatePicker() {
  const { t } = useTranslation();
  const current = useCurrentResumeStore((state) => state.currentResume?.template);
  const setTemplate = useCurrentResumeStore((state) => state.setTemplate);
  return (
    <div className="mt-2 grid max-h-96 grid-cols-3 gap-2 overflow-y-auto pr-1" data-testid="template-picker">
      {templateIds.map((id) => (
        <button
          key={id}
          type="button"
          aria-pressed={id === current}
          onClick={() => setTemplate(id)}
          className={cn('rounded-md border p-1 text-left text-[11px] hover:border-vq-primary', id === current ? 'border-vq-primary ring-2 ring-vq-primary/40' : 'border-vq-line')}
          data-template-id={id}
        >
          <TemplateThumbnail template={id} className="aspect-[794/1123] w-full rounded-[4px] border border-zinc-100" />
          <span className="mt-1 block truncate">{templateDisplayName(id, t)}</span>
        </button>
      ))}
    </div>
  );
}

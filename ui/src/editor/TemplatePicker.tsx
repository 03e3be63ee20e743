// The theme panel's template grid: every template id with a small page of the sample resume
// drawn in it and its name; the resume's own template is marked, a click switches to another.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import { templateIds } from '../templates/ids';
import { LazyTemplatePreview } from '../views/gallery/LazyTemplatePreview';
import { buildSampleResume } from '../views/gallery/sampleResume';
import { templateDisplayName } from '../views/gallery/templateCategories';
import { useCurrentResumeStore } from './currentResumeStore';

export function TemplatePicker() {
  const { t } = useTranslation();
  const current = useCurrentResumeStore((state) => state.currentResume?.template);
  const setTemplate = useCurrentResumeStore((state) => state.setTemplate);
  const samples = useMemo(() => templateIds.map((id) => ({ id, resume: buildSampleResume(id) })), []);
  return (
    <div className="mt-2 grid max-h-96 grid-cols-3 gap-2 overflow-y-auto pr-1" data-testid="template-picker">
      {samples.map(({ id, resume }) => (
        <button
          key={id}
          type="button"
          aria-pressed={id === current}
          onClick={() => setTemplate(id)}
          className={cn('rounded-md border p-1 text-left text-[11px] hover:border-vq-primary', id === current ? 'border-vq-primary ring-2 ring-vq-primary/40' : 'border-vq-line')}
          data-template-id={id}
        >
          <span className="relative block aspect-[794/1123] w-full overflow-hidden rounded-[4px] bg-white">
            <LazyTemplatePreview resume={resume} />
          </span>
          <span className="mt-1 block truncate">{templateDisplayName(id, t)}</span>
        </button>
      ))}
    </div>
  );
}

// One template to pick: its live thumbnail, a check when chosen, and its name. The create and
// generate dialogs lay these out differently (a grid, a strip), so the size comes from outside.
import { Check } from 'lucide-react';
import type { CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../lib/cn';
import type { Resume } from '../../records/document';
import { LazyTemplatePreview } from './LazyTemplatePreview';
import { templateDisplayName } from './templateCategories';

export interface TemplateChoiceButtonProps {
  id: string;
  chosen: boolean;
  sample: Resume | null;
  onChoose(id: string): void;
  className: string;
  previewClassName: string;
  previewStyle?: CSSProperties;
  nameClassName: string;
  nameStyle?: CSSProperties;
}

export function TemplateChoiceButton({ id, chosen, sample, onChoose, className, previewClassName, previewStyle, nameClassName, nameStyle }: TemplateChoiceButtonProps) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      aria-pressed={chosen}
      data-template={id}
      onClick={() => onChoose(id)}
      className={cn('overflow-hidden border text-left', className, chosen ? 'border-vq-primary ring-2 ring-vq-primary' : 'border-vq-line hover:border-vq-primary-border')}
    >
      <span className={cn('relative block bg-white', previewClassName)} style={previewStyle}>
        <LazyTemplatePreview resume={sample} />
        {chosen && <Check className="absolute top-1 right-1 size-4 rounded-full bg-vq-primary p-0.5 text-white" />}
      </span>
      <span className={cn('block truncate', nameClassName)} style={nameStyle}>
        {templateDisplayName(id, t)}
      </span>
    </button>
  );
}

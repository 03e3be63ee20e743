// Holds the place of the live resume preview beside the editor until the preview is built.
import { EyeOff } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export function PreviewNotBuiltPanel({ onHide }: { onHide(): void }) {
  const { t } = useTranslation();
  return (
    <div className="flex h-full flex-col bg-zinc-100 dark:bg-zinc-950" data-testid="preview-not-built">
      <div className="flex justify-end p-2">
        <button type="button" onClick={onHide} className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs text-zinc-600 hover:bg-zinc-200 dark:text-zinc-300 dark:hover:bg-zinc-800">
          <EyeOff className="size-4" />
          {t('editor.layout.hidePreview')}
        </button>
      </div>
      <div className="m-6 flex flex-1 items-center justify-center rounded-xl border border-dashed border-zinc-300 text-sm text-zinc-500 dark:border-zinc-700">
        {t('editor.previewNotBuilt')}
      </div>
    </div>
  );
}

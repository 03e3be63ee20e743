// The settings dialog as the editor opens it: the AI section alone, over the editor.
import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../components/ui/button';
import { ModelPicker } from './ai/ModelPicker';

export function SettingsDialog({ open, onClose }: { open: boolean; onClose(): void }) {
  const { t } = useTranslation();
  if (!open) return null;
  return (
    <div className="dialog-backdrop z-50" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div className="dialog-content overflow-visible" role="dialog" aria-modal="true" aria-labelledby="settings-dialog-title" data-testid="settings-dialog">
        <div className="dialog-header">
          <h2 id="settings-dialog-title" className="dialog-title">
            {t('settings.ai.title')}
          </h2>
          <button type="button" className="dialog-close" aria-label={t('close')} onClick={onClose}>
            <X className="size-4" />
          </button>
        </div>
        <div className="dialog-body overflow-visible">
          <ModelPicker />
        </div>
        <div className="dialog-footer">
          <Button type="button" variant="secondary" onClick={onClose}>
            {t('close')}
          </Button>
        </div>
      </div>
    </div>
  );
}

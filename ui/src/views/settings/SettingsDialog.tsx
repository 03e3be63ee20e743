// The settings dialog as the editor opens it: the AI section alone, over the editor.
import { useTranslation } from 'react-i18next';
import { ModalDialog } from '../../components/ModalDialog';
import { Button } from '../../components/ui/button';
import { ModelPicker } from './ai/ModelPicker';

export function SettingsDialog({ open, onClose }: { open: boolean; onClose(): void }) {
  const { t } = useTranslation();
  if (!open) return null;
  // Visible overflow lets the model drop-down reach past the dialog's edge.
  return (
    <ModalDialog title={t('settings.ai.title')} onClose={onClose} layer="z-50" testId="settings-dialog" className="overflow-visible">
      <div className="dialog-body overflow-visible">
        <ModelPicker />
      </div>
      <div className="dialog-footer">
        <Button type="button" variant="secondary" onClick={onClose}>
          {t('close')}
        </Button>
      </div>
    </ModalDialog>
  );
}

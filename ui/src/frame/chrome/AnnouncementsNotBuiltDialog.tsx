import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';

// Where the announcement history will open; says plainly that it does not exist yet.
export function AnnouncementsNotBuiltDialog({ open, onClose }: { open: boolean; onClose(): void }) {
  const { t } = useTranslation();
  if (!open) return null;
  return (
    <div className="dialog-backdrop z-[70]" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div className="dialog-content" role="dialog" aria-modal="true" aria-labelledby="announcements-title">
        <div className="dialog-header">
          <h2 id="announcements-title" className="dialog-title">
            {t('announcementHistoryTitle')}
          </h2>
          <button type="button" className="dialog-close" aria-label={t('close')} onClick={onClose}>
            <X className="size-4" />
          </button>
        </div>
        <div className="dialog-body text-sm text-zinc-600 dark:text-zinc-300">The announcements view is not built yet.</div>
      </div>
    </div>
  );
}

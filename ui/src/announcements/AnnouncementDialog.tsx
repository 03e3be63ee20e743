// The announcement dialog: the current announcement with its optional link, or the history
// list. Mounted once by the frame over every page.
import { ChevronDown, ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ModalDialog } from '../components/ModalDialog';
import { Button } from '../components/ui/button';
import { openExternalUrl } from '../desktop/utilities';
import { startsAtDate, usableButtonUrl, type Announcement } from './announcementRules';
import { useAnnouncementStore } from './announcementStore';

function CurrentAnnouncement({ announcement }: { announcement: Announcement }) {
  const { t } = useTranslation();
  const dismiss = () => useAnnouncementStore.getState().dismissCurrent();
  const link = usableButtonUrl(announcement.buttonUrl);
  const hasUrl = (announcement.buttonUrl?.trim() ?? '') !== '';
  // A link that cannot be opened keeps the announcement up, so it is not lost with the dismissal.
  const openLink = async (url: string) => {
    try {
      await openExternalUrl(url);
      dismiss();
    } catch (error) {
      console.error('Failed to open the announcement link:', error);
    }
  };
  return (
    <ModalDialog title={announcement.title} onClose={dismiss} layer="z-[70]" testId="announcement-dialog">
      <div className="dialog-body whitespace-pre-wrap text-sm text-zinc-700 dark:text-zinc-300" data-testid="announcement-body">
        {announcement.body}
      </div>
      <div className="dialog-footer">
        <Button type="button" variant="secondary" onClick={dismiss}>
          {hasUrl ? t('close') : announcement.buttonLabel || t('announcementAcknowledge')}
        </Button>
        {link && (
          <Button type="button" onClick={() => void openLink(link)}>
            {announcement.buttonLabel || t('announcementOpenLink')}
          </Button>
        )}
      </div>
    </ModalDialog>
  );
}

function AnnouncementHistory({ items, onClose }: { items: Announcement[]; onClose(): void }) {
  const { t } = useTranslation();
  const [openIndex, setOpenIndex] = useState<number | null>(null);
  return (
    <ModalDialog title={t('announcementHistoryTitle')} onClose={onClose} layer="z-[70]" testId="announcement-dialog">
      <div className="dialog-body">
        {items.length === 0 ? (
          <p className="text-sm text-zinc-500 dark:text-zinc-400">{t('announcementHistoryEmpty')}</p>
        ) : (
          <ul className="divide-y divide-vq-line">
            {items.map((item, index) => {
              const open = openIndex === index;
              return (
                <li key={`${item.id}-${index}`} data-testid="announcement-history-row">
                  <button
                    type="button"
                    aria-expanded={open}
                    className="flex w-full items-center gap-2 py-2.5 text-left text-sm"
                    onClick={() => setOpenIndex(open ? null : index)}
                  >
                    {open ? <ChevronDown className="size-4 shrink-0" /> : <ChevronRight className="size-4 shrink-0" />}
                    <span className="min-w-0 flex-1 truncate font-medium">{item.title}</span>
                    <span className="shrink-0 text-xs text-zinc-500 tabular-nums dark:text-zinc-400">{startsAtDate(item.startsAt)}</span>
                  </button>
                  {open && <p className="whitespace-pre-wrap pb-3 pl-6 text-sm text-zinc-600 dark:text-zinc-300">{item.body}</p>}
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </ModalDialog>
  );
}

export function AnnouncementDialog() {
  const current = useAnnouncementStore((state) => state.current);
  const historyOpen = useAnnouncementStore((state) => state.historyOpen);
  const history = useAnnouncementStore((state) => state.history);
  if (current) return <CurrentAnnouncement announcement={current} />;
  // Closing unmounts the list, which forgets the unfolded row with it.
  if (historyOpen) return <AnnouncementHistory items={history} onClose={() => useAnnouncementStore.getState().closeHistory()} />;
  return null;
}

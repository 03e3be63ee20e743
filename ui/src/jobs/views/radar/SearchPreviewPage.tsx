// The page of a search result that is not in the library yet: its summary, the add button, and
// its posting text read on request. Text the platform's page fetch supplied carries a note
// saying so, since it may differ from what the site itself shows.
import { ArrowLeft, FileText, Loader2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import { previewSubtitle } from './radarResults';
import { closePreview, readPreview, useRadarStore } from './radarStore';
import { AddButton, Badge, OpenOriginalButton, type ResultActions } from './ResultCards';
import { postingSourceText } from '../postingLabels';
import { messageText } from './viewMessage';

export function SearchPreviewPage({ actions, progress }: { actions: ResultActions; progress?: ReactNode }) {
  const { t, i18n } = useTranslation();
  const item = useRadarStore((state) => state.previewItem);
  const text = useRadarStore((state) => state.previewText);
  const message = useRadarStore((state) => state.previewMessage);
  const fetching = useRadarStore((state) => state.previewFetching);
  const fetchedBySearch = useRadarStore((state) => state.fetchedBySearch);
  if (!item) return null;
  const subtitle = previewSubtitle(item);
  const tags = Array.isArray(item.tags) ? item.tags : [];
  return (
    <div className="space-y-4" data-testid="radar-preview">
      <header className="sticky top-0 z-10 -mx-1 flex items-center gap-3 border-b border-vq-line bg-vq-surface/95 px-1 py-3 backdrop-blur">
        <Button type="button" variant="ghost" size="sm" onClick={closePreview}>
          <ArrowLeft />
          {t('jobs.detail.back')}
        </Button>
        <div className="min-w-0">
          <h1 className="truncate text-lg font-semibold text-zinc-900 dark:text-zinc-100">{item.title}</h1>
          {subtitle ? <p className="truncate text-sm text-zinc-500">{subtitle}</p> : null}
        </div>
      </header>
      <section className="space-y-3 rounded-2xl border border-vq-line bg-vq-surface p-4">
        {progress}
        <div className="flex flex-wrap gap-2">
          <Badge tone="blue">{item.source === 'web' ? t('jobs.search.webTitle') : postingSourceText(item, t)}</Badge>
          {item.degree ? <Badge>{item.degree}</Badge> : null}
          {item.major ? <Badge>{item.major}</Badge> : null}
          {item.headCount ? <Badge>{t('jobs.preview.headCount', { count: item.headCount })}</Badge> : null}
          {tags.map((tag) => (
            <Badge key={String(tag)}>{String(tag)}</Badge>
          ))}
        </div>
        {item.fitReason ? <p className="text-sm text-zinc-600 dark:text-zinc-300">{item.fitReason}</p> : null}
        <p className="text-sm text-zinc-500">{item.source === 'web' ? t('jobs.search.webPreviewHint') : t('jobs.preview.hint')}</p>
        <div className="flex flex-wrap gap-2">
          <AddButton item={item} actions={actions} />
          <Button type="button" size="sm" variant="outline" disabled={fetching || !item.url} onClick={() => void readPreview()} data-testid="radar-preview-read">
            {fetching ? <Loader2 className="animate-spin" /> : <FileText />}
            {t('jobs.preview.viewRawText')}
          </Button>
          {item.url ? <OpenOriginalButton url={item.url} /> : null}
        </div>
      </section>
      {text || message ? (
        <section className="space-y-2 rounded-2xl border border-vq-line bg-vq-surface p-4" data-testid="radar-preview-text">
          <h2 className="font-medium text-zinc-900 dark:text-zinc-100">{t('jobs.detail.rawText')}</h2>
          {text && fetchedBySearch ? (
            <p className="rounded-lg bg-blue-50 p-2 text-xs text-blue-800 dark:bg-blue-950 dark:text-blue-200" data-testid="radar-preview-platform-note">
              {t('jobs.preview.searchFallback')}
            </p>
          ) : null}
          {message ? (
            <p className="text-sm text-amber-700 dark:text-amber-300" data-testid="radar-preview-message">
              {messageText(message, t, i18n.language)}
            </p>
          ) : null}
          {text ? <pre className="max-h-[28rem] overflow-auto whitespace-pre-wrap rounded-lg bg-zinc-50 p-3 text-sm text-zinc-700 dark:bg-zinc-900 dark:text-zinc-300">{text}</pre> : null}
        </section>
      ) : null}
    </div>
  );
}

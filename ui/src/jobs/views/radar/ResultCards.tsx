// One card per search result: a web result with its snippet, an official one with its details.
// The card opens the result; its right-hand controls do their own thing and never open it.
import { ExternalLink, Loader2 } from 'lucide-react';
import type { KeyboardEvent, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import { openExternalUrl } from '../../../desktop/utilities';
import { classifyJobLink } from '../../jobLinks';
import type { RadarResult } from './radarResults';
import { postingSalaryText, postingSourceText } from '../postingLabels';

export interface ResultActions {
  inLibrary(id: string): boolean;
  addingId: string | null;
  onOpen(item: RadarResult): void;
  onAdd(item: RadarResult): void;
}

export function OpenOriginalButton({ url }: { url: string }) {
  const { t } = useTranslation();
  const open = () => openExternalUrl(url).catch((error: unknown) => console.error('Failed to open a posting link:', error));
  return (
    <Button type="button" size="sm" variant="outline" onClick={() => void open()}>
      <ExternalLink />
      {t('jobs.detail.openOriginal')}
    </Button>
  );
}

export function Badge({ tone = 'zinc', children }: { tone?: 'zinc' | 'blue' | 'green' | 'amber'; children: ReactNode }) {
  const tones = {
    zinc: 'bg-zinc-100 text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300',
    blue: 'bg-blue-50 text-blue-700 dark:bg-blue-950 dark:text-blue-300',
    green: 'bg-emerald-50 text-emerald-700 dark:bg-emerald-950 dark:text-emerald-300',
    amber: 'bg-amber-50 text-amber-700 dark:bg-amber-950 dark:text-amber-300',
  };
  return <span className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs ${tones[tone]}`}>{children}</span>;
}

export function AddButton({ item, actions }: { item: RadarResult; actions: ResultActions }) {
  const { t } = useTranslation();
  const inLibrary = actions.inLibrary(item.id);
  const adding = actions.addingId === item.id;
  const label = inLibrary ? t('jobs.search.added') : adding ? t('jobs.search.adding') : t('jobs.search.addToLibrary');
  return (
    <Button type="button" size="sm" disabled={inLibrary || actions.addingId !== null} onClick={() => actions.onAdd(item)} data-testid="radar-add">
      {adding ? <Loader2 className="animate-spin" /> : null}
      {label}
    </Button>
  );
}

function FitNumber({ fit }: { fit: number | undefined }) {
  return (
    <div className="text-center leading-none">
      <div className="text-xl font-semibold text-zinc-900 dark:text-zinc-100">{fit ?? 0}</div>
      <div className="mt-0.5 text-[10px] uppercase text-zinc-400">fit</div>
    </div>
  );
}

function CardFrame({ item, actions, side, children, testId }: { item: RadarResult; actions: ResultActions; side: ReactNode; children: ReactNode; testId: string }) {
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      actions.onOpen(item);
    }
  };
  return (
    <article
      role="button"
      tabIndex={0}
      data-testid={testId}
      data-result-id={item.id}
      onClick={() => actions.onOpen(item)}
      onKeyDown={onKeyDown}
      className="flex cursor-pointer gap-4 rounded-xl border border-vq-line bg-vq-surface p-4 text-left transition hover:border-blue-300 focus-visible:outline-2 focus-visible:outline-blue-400"
    >
      <div className="min-w-0 flex-1 space-y-1.5">{children}</div>
      <div className="flex shrink-0 flex-col items-end gap-2" onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
        {side}
      </div>
    </article>
  );
}

export function WebResultCard({ item, actions }: { item: RadarResult; actions: ResultActions }) {
  const { t } = useTranslation();
  const manual = item.url ? classifyJobLink(item.url).kind === 'manual' : false;
  const side = (
    <>
      <FitNumber fit={item.fit} />
      {item.url ? <OpenOriginalButton url={item.url} /> : null}
      <AddButton item={item} actions={actions} />
    </>
  );
  return (
    <CardFrame item={item} actions={actions} side={side} testId="radar-web-card">
      <h3 className="font-medium text-zinc-900 dark:text-zinc-100">{item.title}</h3>
      <div className="flex flex-wrap items-center gap-2 text-xs text-zinc-500">
        {item.company ? <span>{item.company}</span> : null}
        {item.publishedAt ? <span>{item.publishedAt}</span> : null}
        <Badge tone="blue">{t('jobs.search.webTitle')}</Badge>
        {manual ? <Badge tone="amber">{t('jobs.search.webManual')}</Badge> : null}
        {actions.inLibrary(item.id) ? <Badge tone="green">{t('jobs.search.inLibrary')}</Badge> : null}
      </div>
      {item.discoveryNote ? <p className="line-clamp-2 text-sm text-zinc-600 dark:text-zinc-400">{item.discoveryNote}</p> : null}
    </CardFrame>
  );
}

export function OfficialResultCard({ item, actions }: { item: RadarResult; actions: ResultActions }) {
  const { t } = useTranslation();
  const side = (
    <>
      <FitNumber fit={item.fit} />
      <Button type="button" size="sm" variant="outline" onClick={() => actions.onOpen(item)}>
        {t('jobs.search.viewDetail')}
      </Button>
      <AddButton item={item} actions={actions} />
    </>
  );
  return (
    <CardFrame item={item} actions={actions} side={side} testId="radar-official-card">
      <h3 className="font-medium text-zinc-900 dark:text-zinc-100">{item.title}</h3>
      <div className="flex flex-wrap items-center gap-2 text-xs text-zinc-500">
        <span>{item.company || '—'}</span>
        <span>{item.city || '—'}</span>
        {item.salary ? <span>{postingSalaryText(item.salary, t)}</span> : null}
        {item.sourceLabel ? <Badge>{postingSourceText(item, t)}</Badge> : null}
        {actions.inLibrary(item.id) ? <Badge tone="green">{t('jobs.search.inLibrary')}</Badge> : null}
      </div>
      {item.fitReason ? <p className="text-xs text-zinc-500">{item.fitReason}</p> : null}
    </CardFrame>
  );
}

// The Library tab: the stored postings with text filters, source and text-state filters, the
// text badges, and single and batch delete behind a confirmation.
import { FileText, RefreshCw, Sparkles, Trash2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../components/ui/button';
import { postingBodyQuality } from '../postingText';
import type { JobPosting } from '../records';
import { postingSourceText } from './postingLabels';
import { filtersInUse, type LibraryBody, type LibraryFilters, type LibrarySource } from './jobsPageModel';

export const fieldClass = 'rounded-md border border-vq-line bg-transparent px-3 py-1.5 text-sm';

export interface LibraryTabProps {
  items: JobPosting[];
  filters: LibraryFilters;
  error: string;
  selection: Set<string>;
  batchDeleting: boolean;
  onFiltersChange(filters: LibraryFilters): void;
  onReload(filters?: LibraryFilters): void;
  onToggle(id: string): void;
  onSelectAll(): void;
  onBatchDelete(): void;
  onDelete(posting: JobPosting): void;
  onOpen(id: string): void;
  onGenerate(id: string): void;
}

const SOURCES: { value: LibrarySource; key: string }[] = [
  { value: '', key: 'jobs.library.sourceAll' },
  { value: 'ncss', key: 'jobs.library.sourceOfficial' },
  { value: 'manual', key: 'jobs.library.sourceManual' },
  { value: 'web', key: 'jobs.library.sourceWeb' },
];

const BODIES: { value: LibraryBody; key: string }[] = [
  { value: 'all', key: 'jobs.library.bodyAll' },
  { value: 'unparsed', key: 'jobs.library.bodyUnparsed' },
  { value: 'parsed', key: 'jobs.library.bodyParsed' },
  { value: 'thin', key: 'jobs.library.bodyThin' },
  { value: 'empty', key: 'jobs.library.bodyEmpty' },
];

export const isParsed = (posting: JobPosting) => posting.parsed !== null && posting.parsed !== undefined;

// The badge of a posting's text: thin text is flagged, and so is missing text not yet parsed.
export function textBadge(posting: JobPosting): 'thin' | 'missing' | null {
  const text = typeof posting.rawText === 'string' ? posting.rawText : '';
  if (text.trim() !== '') return postingBodyQuality(text) === 'thin' ? 'thin' : null;
  return isParsed(posting) ? null : 'missing';
}

const badge = 'rounded-full px-2 py-0.5 text-[11px] font-medium';

export function LibraryTab(props: LibraryTabProps) {
  const { t } = useTranslation();
  const { filters, items, selection } = props;
  const change = (patch: Partial<LibraryFilters>, reload: boolean) => {
    const next = { ...filters, ...patch };
    props.onFiltersChange(next);
    if (reload) props.onReload(next);
  };
  const onEnter = (event: React.KeyboardEvent) => {
    if (event.key === 'Enter') props.onReload();
  };
  return (
    <div className="space-y-3" data-testid="jobs-library">
      <div className="flex flex-wrap items-center gap-2">
        <input
          className={`${fieldClass} min-w-56 flex-1`}
          placeholder={t('jobs.library.filterPlaceholder')}
          aria-label={t('jobs.library.filterPlaceholder')}
          value={filters.keyword}
          onChange={(event) => change({ keyword: event.target.value }, false)}
          onKeyDown={onEnter}
        />
        <input
          className={`${fieldClass} w-32`}
          placeholder={t('jobs.library.cityFilter')}
          aria-label={t('jobs.library.cityFilter')}
          value={filters.city}
          onChange={(event) => change({ city: event.target.value }, false)}
          onKeyDown={onEnter}
        />
        <select
          className={fieldClass}
          aria-label={t('jobs.library.sourceAll')}
          value={filters.source}
          onChange={(event) => change({ source: event.target.value as LibrarySource }, true)}
        >
          {SOURCES.map((source) => (
            <option key={source.value} value={source.value}>
              {t(source.key)}
            </option>
          ))}
        </select>
        <select
          className={fieldClass}
          aria-label={t('jobs.library.bodyAll')}
          value={filters.body}
          onChange={(event) => change({ body: event.target.value as LibraryBody }, true)}
        >
          {BODIES.map((body) => (
            <option key={body.value} value={body.value}>
              {t(body.key)}
            </option>
          ))}
        </select>
        <Button type="button" variant="outline" size="sm" onClick={() => props.onReload()}>
          <RefreshCw /> {t('jobs.library.refresh')}
        </Button>
        {filtersInUse(filters) && (
          <Button type="button" variant="ghost" size="sm" onClick={() => change({ keyword: '', city: '', source: '', body: 'all' }, true)}>
            {t('jobs.library.clearFilters')}
          </Button>
        )}
      </div>

      {props.error && (
        <p role="alert" className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/50 dark:text-red-300">
          {props.error}
        </p>
      )}

      {selection.size > 0 && (
        <div className="flex items-center gap-3 rounded-md bg-vq-surface px-3 py-2 text-sm" data-testid="jobs-selection-bar">
          <span>{t('jobs.library.selectedCount', { count: selection.size })}</span>
          <Button type="button" variant="outline" size="sm" onClick={props.onSelectAll}>
            {t('jobs.library.selectAll')}
          </Button>
          <Button type="button" variant="destructive" size="sm" disabled={props.batchDeleting} onClick={props.onBatchDelete}>
            <Trash2 /> {t('jobs.library.batchDelete', { count: selection.size })}
          </Button>
        </div>
      )}

      {items.length === 0 ? (
        !props.error && <p className="py-10 text-center text-sm text-zinc-500">{t('jobs.library.empty')}</p>
      ) : (
        <ul className="divide-y divide-vq-line rounded-lg border border-vq-line" data-testid="jobs-library-rows">
          {items.map((posting) => (
            <LibraryRow key={posting.id} posting={posting} selected={selection.has(posting.id)} {...props} />
          ))}
        </ul>
      )}
    </div>
  );
}

function LibraryRow({ posting, selected, onToggle, onOpen, onDelete, onGenerate }: LibraryTabProps & { posting: JobPosting; selected: boolean }) {
  const { t } = useTranslation();
  const text = textBadge(posting);
  const sourceText = postingSourceText(posting, t);
  return (
    <li
      className="flex cursor-pointer items-center gap-3 px-3 py-2 hover:bg-vq-surface"
      data-testid="jobs-library-row"
      onClick={() => onOpen(posting.id)}
    >
      <input
        type="checkbox"
        aria-label={t('jobs.library.selectJob', { title: posting.title })}
        checked={selected}
        onClick={(event) => event.stopPropagation()}
        onChange={() => onToggle(posting.id)}
      />
      <FileText className="size-4 shrink-0 text-emerald-600" />
      {/* The row's keyboard way in: a button named by the posting, opening it on Enter or Space. */}
      <button
        type="button"
        className="min-w-0 flex-1 rounded text-left focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-emerald-600"
        onClick={(event) => {
          event.stopPropagation();
          onOpen(posting.id);
        }}
      >
        <span className="block truncate text-sm font-medium">{posting.title}</span>
        <span className="block truncate text-xs text-zinc-500">
          {posting.company || '—'} · {posting.city || '—'}
        </span>
      </button>
      <span className={`${badge} bg-zinc-100 text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300`}>{sourceText}</span>
      {isParsed(posting) && <span className={`${badge} bg-emerald-50 text-emerald-700 dark:bg-emerald-950/60 dark:text-emerald-300`}>{t('jobs.library.parsed')}</span>}
      {text === 'thin' && (
        <span className={`${badge} bg-amber-50 text-amber-700`} title={t('jobs.library.thinBodyHint')}>
          {t('jobs.library.thinBody')}
        </span>
      )}
      {text === 'missing' && (
        <span className={`${badge} bg-zinc-100 text-zinc-500`} title={t('jobs.library.noBodyHint')}>
          {t('jobs.library.noBody')}
        </span>
      )}
      <Button
        type="button"
        variant="outline"
        size="xs"
        title={t('jobsLibraryGenerateResumeHint')}
        onClick={(event) => {
          event.stopPropagation();
          onGenerate(posting.id);
        }}
      >
        <Sparkles /> {t('jobsLibraryGenerateResume')}
      </Button>
      <Button
        type="button"
        variant="ghost"
        size="icon-xs"
        aria-label={t('jobs.library.delete')}
        onClick={(event) => {
          event.stopPropagation();
          onDelete(posting);
        }}
      >
        <Trash2 />
      </Button>
    </li>
  );
}

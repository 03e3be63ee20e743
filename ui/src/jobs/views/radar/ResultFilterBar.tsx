// Filters both result lists at once: a text, which lists show, and the order.
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import { filtersActive, initialResultFilters, type ResultSort, type ResultSource } from './radarResults';
import { setResultFilters, useRadarStore } from './radarStore';

const fieldClass = 'h-8 rounded-md border border-vq-line bg-white px-2 text-sm dark:bg-zinc-900';

export function ResultFilterBar() {
  const { t } = useTranslation();
  const filters = useRadarStore((state) => state.filters);
  return (
    <div className="flex flex-wrap items-center gap-2" data-testid="radar-filter-bar">
      <span className="text-sm text-zinc-500">{t('jobs.search.filterLabel')}</span>
      <input
        className={`${fieldClass} min-w-48 flex-1`}
        value={filters.text}
        placeholder={t('jobs.search.resultFilterPlaceholder')}
        aria-label={t('jobs.search.resultFilterPlaceholder')}
        onChange={(event) => setResultFilters({ text: event.target.value })}
      />
      <select className={fieldClass} value={filters.source} aria-label={t('jobs.search.filterSourceLabel')} onChange={(event) => setResultFilters({ source: event.target.value as ResultSource })}>
        <option value="all">{t('jobs.search.filterSourceAll')}</option>
        <option value="web">{t('jobs.search.filterSourceWeb')}</option>
        <option value="ncss">{t('jobs.search.filterSourceOfficial')}</option>
      </select>
      <select className={fieldClass} value={filters.sort} aria-label={t('jobs.search.filterSortLabel')} onChange={(event) => setResultFilters({ sort: event.target.value as ResultSort })}>
        <option value="fit">{t('jobs.search.filterSortFit')}</option>
        <option value="latest">{t('jobs.search.filterSortLatest')}</option>
      </select>
      {filtersActive(filters) ? (
        <Button type="button" size="sm" variant="ghost" onClick={() => setResultFilters(initialResultFilters)}>
          {t('jobs.library.clearFilters')}
        </Button>
      ) : null}
    </div>
  );
}

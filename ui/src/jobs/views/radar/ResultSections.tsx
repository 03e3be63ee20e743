// The two result lists under the filter bar: web discovery in a dashed box, then the official list.
import { Loader2 } from 'lucide-react';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { dropOfficialDuplicates } from '../../webDiscovery';
import { filterAndSortResults, webErrorTextKey } from './radarResults';
import { useRadarStore } from './radarStore';
import { OfficialResultCard, WebResultCard, type ResultActions } from './ResultCards';

// Web results that the official list also holds are left out: the official record is the better one.
export function useShownWebResults() {
  const webResults = useRadarStore((state) => state.webResults);
  const officialResults = useRadarStore((state) => state.officialResults);
  return useMemo(() => (webResults ? dropOfficialDuplicates(webResults, officialResults ?? []) : null), [webResults, officialResults]);
}

export function WebSection({ actions }: { actions: ResultActions }) {
  const { t } = useTranslation();
  const webBusy = useRadarStore((state) => state.webBusy);
  const webError = useRadarStore((state) => state.webError);
  const dropped = useRadarStore((state) => state.droppedListings);
  const filters = useRadarStore((state) => state.filters);
  const shown = useShownWebResults();
  const visible = useMemo(() => (shown ? filterAndSortResults(shown, filters) : []), [shown, filters]);
  if (filters.source === 'ncss' || !(webBusy || webError || shown)) return null;
  return (
    <section className="space-y-3 rounded-2xl border border-dashed border-blue-300 p-4 dark:border-blue-800" data-testid="radar-web-section">
      <header>
        <h2 className="flex items-center gap-2 font-medium text-zinc-900 dark:text-zinc-100">
          {t('jobs.search.webTitle')}
          {shown && shown.length > 0 ? (
            <span className="text-xs font-normal text-zinc-500" data-testid="radar-web-count">
              {t('jobs.search.webCount', { count: shown.length })}
            </span>
          ) : null}
        </h2>
        <p className="mt-1 text-xs text-zinc-500">{t('jobs.search.webHint')}</p>
      </header>
      {webBusy ? (
        <p className="flex items-center gap-2 text-sm text-zinc-500">
          <Loader2 className="size-4 animate-spin" />
          {t('jobs.search.webSearching')}
        </p>
      ) : null}
      {webError === 'not_configured' ? (
        <p className="rounded-lg border border-vq-line bg-zinc-50 p-3 text-sm text-zinc-600 dark:bg-zinc-900 dark:text-zinc-300" data-testid="radar-web-not-configured">
          {t(webErrorTextKey(webError))}
        </p>
      ) : webError ? (
        <p className="rounded-lg bg-amber-50 p-3 text-sm text-amber-800 dark:bg-amber-950 dark:text-amber-200" data-testid="radar-web-error">
          {t(webErrorTextKey(webError))}
        </p>
      ) : null}
      {dropped > 0 ? <p className="text-xs text-zinc-500">{t('jobs.search.webSkipped', { count: dropped })}</p> : null}
      {!webBusy && shown ? (
        shown.length === 0 ? (
          <p className="text-sm text-zinc-500">{t('jobs.search.webEmpty')}</p>
        ) : visible.length === 0 ? (
          <p className="text-sm text-zinc-500">{t('jobs.search.filterEmpty')}</p>
        ) : (
          <div className="space-y-2">
            {visible.map((item) => (
              <WebResultCard key={item.id} item={item} actions={actions} />
            ))}
          </div>
        )
      ) : null}
    </section>
  );
}

export function OfficialList({ actions }: { actions: ResultActions }) {
  const { t } = useTranslation();
  const results = useRadarStore((state) => state.officialResults);
  const notConfigured = useRadarStore((state) => state.officialNotConfigured);
  const filters = useRadarStore((state) => state.filters);
  const visible = useMemo(() => (results ? filterAndSortResults(results, filters) : []), [results, filters]);
  if (filters.source === 'web') return null;
  if (notConfigured) {
    return (
      <p className="rounded-lg border border-vq-line bg-zinc-50 p-3 text-sm text-zinc-600 dark:bg-zinc-900 dark:text-zinc-300" data-testid="radar-official-not-configured">
        {t('jobs.search.officialNotConfigured')}
      </p>
    );
  }
  if (!results) return null;
  if (results.length === 0) return <p className="text-sm text-zinc-500">{t('jobs.search.empty')}</p>;
  if (visible.length === 0) return <p className="text-sm text-zinc-500">{t('jobs.search.filterEmpty')}</p>;
  return (
    <div className="space-y-2" data-testid="radar-official-list">
      {visible.map((item) => (
        <OfficialResultCard key={item.id} item={item} actions={actions} />
      ))}
    </div>
  );
}

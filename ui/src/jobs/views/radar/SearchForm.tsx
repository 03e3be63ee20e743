// The Radar's search form: keyword, city, track and the Search button, with whatever the page
// shows under it (the keyword suggestions) and the note on where results come from.
import { Loader2, Search } from 'lucide-react';
import type { FormEvent, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import type { Track } from '../../records';
import { canSearch, updateRadar, useRadarStore } from './radarStore';

const tracks: Track[] = ['campus', 'intern', 'social'];
const fieldClass = 'h-9 rounded-md border border-vq-line bg-white px-3 text-sm dark:bg-zinc-900';

export function SearchForm({ onSearch, children }: { onSearch(): void; children?: ReactNode }) {
  const { t } = useTranslation();
  const keyword = useRadarStore((state) => state.keyword);
  const city = useRadarStore((state) => state.city);
  const track = useRadarStore((state) => state.track);
  const officialBusy = useRadarStore((state) => state.officialBusy);
  const enabled = canSearch({ keyword, officialBusy });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (enabled) onSearch();
  };
  return (
    <form onSubmit={submit} className="space-y-3 rounded-2xl border border-vq-line bg-vq-surface p-4" data-testid="radar-form">
      <div className="flex flex-wrap gap-2">
        <input
          className={`${fieldClass} min-w-48 flex-1`}
          value={keyword}
          placeholder={t('jobs.search.keywordPlaceholder')}
          aria-label={t('jobs.search.keywordPlaceholder')}
          onChange={(event) => updateRadar({ keyword: event.target.value })}
        />
        <input
          className={`${fieldClass} w-40`}
          value={city}
          placeholder={t('jobs.search.cityPlaceholder')}
          aria-label={t('jobs.search.cityPlaceholder')}
          onChange={(event) => updateRadar({ city: event.target.value })}
        />
        <select className={fieldClass} value={track} aria-label={t('jobs.search.trackLabel')} onChange={(event) => updateRadar({ track: event.target.value as Track })}>
          {tracks.map((value) => (
            <option key={value} value={value}>
              {t(`jobs.search.track.${value}`)}
            </option>
          ))}
        </select>
        <Button type="submit" disabled={!enabled}>
          {officialBusy ? <Loader2 className="animate-spin" /> : <Search />}
          {t('jobs.search.submit')}
        </Button>
      </div>
      {children}
      <p className="text-xs text-zinc-500">{t('jobs.search.sourceNote')}</p>
    </form>
  );
}

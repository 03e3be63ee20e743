// The Radar tab: one search asks the graduate-jobs site and the platform's web search at once,
// scores both lists for fit, and lets the user filter them, preview a result and add it to the
// library with an immediate parse.
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { suggestKeywords } from '../keywordSuggestions';
import type { JobPosting } from '../records';
import type { EngineResume } from '../resume';
import type { ResumeDigest } from '../resumeEvidence';
import { engineMessageText } from './engineMessages';
import { KeywordSuggestions } from './radar/KeywordSuggestions';
import { isInLibrary, type RadarResult } from './radar/radarResults';
import { addResultToLibrary, openPreview, resetRadarState, runRadarSearch, updateRadar, useRadarStore, type RadarTask } from './radar/radarStore';
import type { ResultActions } from './radar/ResultCards';
import { ResultFilterBar } from './radar/ResultFilterBar';
import { OfficialList, WebSection } from './radar/ResultSections';
import { SearchForm } from './radar/SearchForm';
import { SearchPreviewPage } from './radar/SearchPreviewPage';
import { messageText } from './radar/viewMessage';
import { useJobTask } from './useJobTask';

// What the jobs page shares with its Radar tab. The page keeps the tab mounted (hidden) while
// another tab shows, so the search survives; while `onPreviewChange(true)` holds, the page shows
// only this tab, since the preview replaces the tab view.
export interface RadarTabProps {
  // The postings loaded on the page; a result whose id is among them counts as in the library.
  library: JobPosting[];
  // The career profile as a resume, used to score fit; null without one.
  profile: EngineResume | null;
  // The profile's candidate digest; keyword suggestions show once it is set.
  digest: ResumeDigest | null;
  // Reloads the library with the page's filters and gives the new items.
  reloadLibrary: () => Promise<JobPosting[]>;
  // Opens a library posting's detail view (the page reloads first).
  openLibraryPosting: (id: string) => void;
  // Tells the page whether the search-result preview is showing.
  onPreviewChange?: (open: boolean) => void;
}

export function RadarTab({ library, profile, digest, reloadLibrary, openLibraryPosting, onPreviewChange }: RadarTabProps) {
  const { t, i18n } = useTranslation();
  const task = useJobTask();
  const keyword = useRadarStore((state) => state.keyword);
  const officialBusy = useRadarStore((state) => state.officialBusy);
  const addedIds = useRadarStore((state) => state.addedIds);
  const addingId = useRadarStore((state) => state.addingId);
  const previewOpen = useRadarStore((state) => state.previewItem !== null);
  const showFilterBar = useRadarStore((state) => state.officialResults !== null || state.webResults !== null);
  const searchError = useRadarStore((state) => state.searchError);
  const addStatus = useRadarStore((state) => state.addStatus);
  const addFailed = useRadarStore((state) => state.addFailed);

  // The Radar's state is the page's: leaving the page drops it.
  useEffect(() => resetRadarState, []);
  useEffect(() => onPreviewChange?.(previewOpen), [previewOpen, onPreviewChange]);

  const titles = useMemo(() => library.map((posting) => posting.title), [library]);
  const suggestions = useMemo(() => (digest ? suggestKeywords(digest, titles, keyword) : null), [digest, titles, keyword]);

  const radarTask: RadarTask = {
    start: () => task.reset(),
    finishStep: () => task.finishCurrent(),
    failStep: (message) => task.failCurrent(engineMessageText(message, i18n.language)),
  };
  const actions: ResultActions = {
    inLibrary: (id) => isInLibrary(id, library, addedIds),
    addingId,
    onOpen: (item: RadarResult) => (isInLibrary(item.id, library, addedIds) ? openLibraryPosting(item.id) : openPreview(item)),
    onAdd: (item: RadarResult) => void addResultToLibrary(item, radarTask, reloadLibrary, t('jobs.search.addedPendingParse')),
  };

  if (previewOpen) {
    const progress = task.steps.length > 0 ? <AiTaskProgress steps={task.steps} stream={task.stream} progress={task.progress} error={task.error} /> : null;
    return <SearchPreviewPage actions={actions} progress={progress} />;
  }
  return (
    <div className="space-y-4" data-testid="radar-tab">
      <SearchForm onSearch={() => void runRadarSearch(profile)}>
        {suggestions ? <KeywordSuggestions groups={suggestions} disabled={officialBusy} onPick={(role) => updateRadar({ keyword: role })} /> : null}
      </SearchForm>
      {showFilterBar ? <ResultFilterBar /> : null}
      {searchError ? (
        <p className="rounded-lg bg-red-50 p-3 text-sm text-red-700 dark:bg-red-950 dark:text-red-300" data-testid="radar-search-error">
          {messageText(searchError.message, t, i18n.language)}
          {searchError.details && (
            <span className="mt-0.5 block text-xs text-zinc-500" data-testid="radar-search-error-details">
              {searchError.details}
            </span>
          )}
        </p>
      ) : null}
      {addStatus ? (
        <p className={addFailed ? 'text-sm text-red-600' : 'text-sm text-emerald-700 dark:text-emerald-300'} data-testid="radar-add-status">
          {messageText(addStatus, t, i18n.language)}
        </p>
      ) : null}
      <WebSection actions={actions} />
      <OfficialList actions={actions} />
    </div>
  );
}

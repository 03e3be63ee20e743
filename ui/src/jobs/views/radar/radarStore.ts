// The Radar tab's state and the order of its engine calls: both searches at once, adding a result
// to the library with an immediate parse, and the search-result preview. It outlives the tab's
// component so that switching tabs or opening the preview keeps the search.
import { create } from 'zustand';
import { errorText, hostErrorText } from '../../../lib/errorText';
import type { ParseOptions } from '../../parseJob';
import { OfficialSourceError, officialSiteNotConfiguredMessage } from '../../officialJobs';
import { addPostingToLibrary, searchOfficialPostings } from '../../postingIntake';
import type { Track } from '../../records';
import type { EngineResume } from '../../resume';
import { discoverWebPostings } from '../../webDiscovery';
import { readPreviewText } from './previewText';
import { initialResultFilters, webErrorCodeOf, type RadarResult, type ResultFilters } from './radarResults';
import type { ViewMessage } from './viewMessage';

export const OFFICIAL_LIMIT = 60;
export const WEB_LIMIT = 120;

// The job task an add reports to: a fresh run with the callbacks handed to the engine, and the
// two ways a run ends.
export interface RadarTask {
  start(): ParseOptions;
  finishStep(): void;
  failStep(message: string): void;
}

// A failed site search: the user's words first, the technical report (an address, a status)
// under them.
export interface SearchFailure {
  message: ViewMessage;
  details: string;
}

function searchFailureOf(failure: unknown): SearchFailure {
  if (failure instanceof OfficialSourceError) return { message: { key: `jobs.search.officialErrors.${failure.kind}` }, details: failure.details };
  return { message: { text: errorText(failure) }, details: '' };
}

export interface RadarState {
  keyword: string;
  city: string;
  track: Track;
  officialResults: RadarResult[] | null;
  officialBusy: boolean;
  // The graduate-jobs site has no real address in this build: said plainly, not as a failure.
  officialNotConfigured: boolean;
  searchError: SearchFailure | null;
  webResults: RadarResult[] | null;
  webBusy: boolean;
  webError: string | null;
  droppedListings: number;
  filters: ResultFilters;
  addedIds: string[];
  addingId: string | null;
  addStatus: ViewMessage | null;
  addFailed: boolean;
  previewItem: RadarResult | null;
  previewText: string;
  previewMessage: ViewMessage | null;
  previewFetching: boolean;
  fetchedBySearch: boolean;
  // Moved by every search: a web discovery that finishes after a newer search started is dropped.
  webGeneration: number;
  // Moved each time the page is left: what a search or an add of an earlier visit finds out
  // later is dropped, so it never shows up in the next visit.
  visit: number;
}

export const initialRadarState: RadarState = {
  keyword: '',
  city: '',
  track: 'campus',
  officialResults: null,
  officialBusy: false,
  officialNotConfigured: false,
  searchError: null,
  webResults: null,
  webBusy: false,
  webError: null,
  droppedListings: 0,
  filters: initialResultFilters,
  addedIds: [],
  addingId: null,
  addStatus: null,
  addFailed: false,
  previewItem: null,
  previewText: '',
  previewMessage: null,
  previewFetching: false,
  fetchedBySearch: false,
  webGeneration: 0,
  visit: 0,
};

export const useRadarStore = create<RadarState>(() => ({ ...initialRadarState }));

export function resetRadarState(): void {
  useRadarStore.setState((state) => ({ ...initialRadarState, visit: state.visit + 1 }));
}

// A setter that does nothing once the visit it was made in has ended.
function stateOfThisVisit(): (change: Partial<RadarState> | ((state: RadarState) => Partial<RadarState>)) => void {
  const visit = useRadarStore.getState().visit;
  return (change) => {
    if (useRadarStore.getState().visit === visit) useRadarStore.setState(change);
  };
}

export function updateRadar(change: Partial<RadarState>): void {
  useRadarStore.setState(change);
}

export function setResultFilters(change: Partial<ResultFilters>): void {
  useRadarStore.setState((state) => ({ filters: { ...state.filters, ...change } }));
}

export function canSearch(state: Pick<RadarState, 'keyword' | 'officialBusy'>): boolean {
  return state.keyword.trim() !== '' && !state.officialBusy;
}

// Both searches start together and settle on their own; the engine trims the keyword.
export async function runRadarSearch(profile: EngineResume | null): Promise<void> {
  const state = useRadarStore.getState();
  if (!canSearch(state)) return;
  const { keyword, city, track } = state;
  const webGeneration = state.webGeneration + 1;
  useRadarStore.setState({ searchError: null, officialNotConfigured: false, webError: null, officialBusy: true, webBusy: true, webResults: null, droppedListings: 0, webGeneration });
  const settle = stateOfThisVisit();

  const official = searchOfficialPostings({ keyword, city, track, limit: OFFICIAL_LIMIT, resume: profile }).then(
    (result) => settle({ officialResults: result.items, officialBusy: false, ...closedPreview }),
    (failure: unknown) => {
      if (hostErrorText(failure) === officialSiteNotConfiguredMessage) settle({ officialNotConfigured: true, officialBusy: false });
      else settle({ searchError: searchFailureOf(failure), officialBusy: false });
    },
  );
  const current = () => useRadarStore.getState().webGeneration === webGeneration;
  const web = discoverWebPostings({ keyword, city, track, limit: WEB_LIMIT, resume: profile }).then(
    (result) => {
      if (current()) settle({ webResults: result.items, droppedListings: result.droppedListings, webBusy: false });
    },
    (failure: unknown) => {
      if (current()) settle({ webError: webErrorCodeOf(failure), webBusy: false });
    },
  );
  await Promise.all([official, web]);
}

const closedPreview: Partial<RadarState> = { previewItem: null, previewText: '', previewMessage: null, previewFetching: false, fetchedBySearch: false };

export function openPreview(item: RadarResult): void {
  useRadarStore.setState({ ...closedPreview, previewItem: item });
}

export function closePreview(): void {
  useRadarStore.setState(closedPreview);
}

// One add at a time; the posting counts as added once stored, even when its parse failed.
// `pendingParseText` is the step's failure text when the engine gave no reason.
export async function addResultToLibrary(item: RadarResult, task: RadarTask, reloadLibrary: () => Promise<unknown>, pendingParseText: string): Promise<void> {
  if (useRadarStore.getState().addingId !== null) return;
  useRadarStore.setState({ addingId: item.id, addStatus: null, addFailed: false });
  const settle = stateOfThisVisit();
  const options = task.start();
  try {
    const outcome = await addPostingToLibrary(item, options);
    if (outcome.parsed) task.finishStep();
    else task.failStep(outcome.parseError || pendingParseText);
    settle((state) => ({ addedIds: state.addedIds.includes(item.id) ? state.addedIds : [...state.addedIds, item.id] }));
    await reloadLibrary().catch(() => undefined);
    settle({ addStatus: { key: outcome.parsed ? 'jobs.search.addedParsed' : 'jobs.search.addedPendingParse' } });
  } catch (failure) {
    const message = errorText(failure);
    task.failStep(message);
    settle({ addStatus: { text: message }, addFailed: true });
  } finally {
    settle({ addingId: null });
  }
}

export async function readPreview(): Promise<void> {
  const { previewItem, previewText, previewFetching } = useRadarStore.getState();
  if (!previewItem || previewText !== '' || previewFetching) return;
  useRadarStore.setState({ previewFetching: true, previewMessage: null, fetchedBySearch: false });
  const reading = await readPreviewText(previewItem.url);
  // The user may have gone back, or opened another result, while the page was read.
  if (useRadarStore.getState().previewItem !== previewItem) return;
  useRadarStore.setState({ previewFetching: false, previewText: reading.text, fetchedBySearch: reading.fetchedBySearch, previewMessage: reading.message });
}

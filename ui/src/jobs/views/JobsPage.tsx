// The jobs page: the Radar, Paste and Library tabs over one shared state, and the detail view
// of a library posting in their place while one is open.
import { ClipboardPaste, Library, Radar } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AiGenerateDialog } from '../../ai/tasks/AiGenerateDialog';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { getCareerProfile } from '../../desktop/client';
import { isBrowserFallback } from '../../desktop/utilities';
import { jobsRouteApi, useBootstrapContext } from '../../frame/routeApi';
import { cn } from '../../lib/cn';
import { errorText } from '../../lib/errorText';
import type { CareerProfile } from '../../records/careerProfile';
import type { Resume } from '../../records/document';
import { deletePosting, deletePostings, getPosting, listLibraryPostings, resumeDigestOf, type JobsLibraryPage } from '../postingIntake';
import type { ResumeDigest } from '../resumeEvidence';
import type { JobPosting } from '../records';
import { JobDetailView } from './JobDetailView';
import { initialLibraryFilters, initialTab, libraryQuery, profileAsResume, readLastResumeId, resumeChoices, type JobsTab, type LibraryFilters } from './jobsPageModel';
import { LibraryTab } from './LibraryTab';
import { PasteTab } from './PasteTab';
import { useRadarStore } from './radar/radarStore';
import { RadarTab } from './RadarTab';

// The host words its storage failures with their action ("读取岗位库失败：…"); other failures get it here.
function failureText(t: (key: string, values?: Record<string, unknown>) => string, key: string, failure: unknown): string {
  const message = errorText(failure);
  const lead = t(key, { message: '' });
  return message.startsWith(lead) ? message : t(key, { message });
}

const TABS: { id: JobsTab; icon: typeof Radar; tone: string }[] = [
  { id: 'search', icon: Radar, tone: 'text-blue-600' },
  { id: 'paste', icon: ClipboardPaste, tone: 'text-amber-600' },
  { id: 'library', icon: Library, tone: 'text-emerald-600' },
];

export function JobsPage() {
  const { t } = useTranslation();
  const confirm = useConfirm();
  const browserFallback = isBrowserFallback(useBootstrapContext());
  const search = jobsRouteApi.useSearch();
  const loaded = jobsRouteApi.useLoaderData();
  const resumes = useMemo(() => resumeChoices(loaded.resumes), [loaded.resumes]);

  const [tab, setTab] = useState<JobsTab>(() => initialTab(search));
  const [library, setLibrary] = useState<JobsLibraryPage>(loaded.library);
  const [listError, setListError] = useState(loaded.libraryError ? failureText(t, 'jobs.library.loadFailed', loaded.libraryError) : '');
  const [actionError, setActionError] = useState('');
  const [filters, setFilters] = useState<LibraryFilters>(initialLibraryFilters);
  const [selection, setSelection] = useState<Set<string>>(new Set());
  const [batchDeleting, setBatchDeleting] = useState(false);
  // The posting the detail view shows, read by its id when the user opens it: wherever it was
  // shown, whether or not the library's filters list it. Only an open sets it.
  const [openedPosting, setOpenedPosting] = useState<JobPosting | null>(null);
  const openRequest = useRef(0);
  const [linkedResumeId, setLinkedResumeId] = useState(() => readLastResumeId(resumes.map((resume) => resume.id)));
  const [profileDocument, setProfileDocument] = useState<Resume | null>(null);
  const [generationTarget, setGenerationTarget] = useState<string | null>(null);
  const [digest, setDigest] = useState<ResumeDigest | null>(null);
  const [previewOpen, setPreviewOpen] = useState(false);
  // A paste is filed under the Radar's target role and city, whatever search they were typed for.
  const radarKeyword = useRadarStore((state) => state.keyword);
  const radarCity = useRadarStore((state) => state.city);

  useEffect(() => {
    let current = true;
    getCareerProfile().then(
      (profile) => {
        if (!current) return;
        const document = profile ? profileAsResume(profile as CareerProfile) : null;
        setProfileDocument(document);
        setDigest(resumeDigestOf(document));
      },
      () => {
        if (!current) return;
        setProfileDocument(null);
        setDigest(resumeDigestOf(null));
      },
    );
    return () => {
      current = false;
    };
  }, []);

  const reload = useCallback(
    async (next: LibraryFilters = filters): Promise<JobPosting[]> => {
      try {
        const page = await listLibraryPostings(libraryQuery(next));
        setLibrary(page);
        setListError('');
        const listed = new Set(page.items.map((item) => item.id));
        setSelection((selected) => new Set([...selected].filter((id) => listed.has(id))));
        return page.items;
      } catch (failure) {
        // The listing stays as it was, with the host's reason above it.
        setListError(failureText(t, 'jobs.library.loadFailed', failure));
        return library.items;
      }
    },
    [filters, library.items, t],
  );

  // A revisited page is handed the router's cached listing first and the fresh read a moment
  // later; the page takes each later read, under its own filters, or the stale count stays
  // until the user refreshes.
  const handedLoad = useRef(loaded);
  const reloadRef = useRef(reload);
  reloadRef.current = reload;
  useEffect(() => {
    if (handedLoad.current === loaded) return;
    handedLoad.current = loaded;
    void reloadRef.current();
  }, [loaded]);

  const openPostingById = async (id: string) => {
    const request = ++openRequest.current;
    setActionError('');
    const posting = await getPosting(id);
    // A later open, a close or a delete meanwhile wins over this one.
    if (request !== openRequest.current) return;
    if (posting) setOpenedPosting(posting);
    else setActionError(t('jobs.library.openFailed'));
  };

  const closePosting = () => {
    openRequest.current += 1;
    setOpenedPosting(null);
  };

  const toggle = (id: string) =>
    setSelection((selected) => {
      const next = new Set(selected);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const deleteOne = async (posting: JobPosting) => {
    const yes = await confirm(t('jobs.library.deleteConfirm', { title: posting.title }), {
      title: t('jobs.library.delete'),
      destructive: true,
      okLabel: t('common.delete'),
      cancelLabel: t('common.cancel'),
    });
    if (!yes) return;
    setActionError('');
    let failure = '';
    try {
      await deletePosting(posting.id);
      if (openedPosting?.id === posting.id) closePosting();
    } catch (error) {
      failure = failureText(t, 'jobs.library.deleteFailed', error);
    }
    await reload();
    setActionError(failure);
  };

  const deleteSelected = async () => {
    const ids = [...selection];
    const yes = await confirm(t('jobs.library.batchDeleteConfirm', { count: ids.length }), {
      title: t('jobs.library.batchDelete', { count: ids.length }),
      destructive: true,
      okLabel: t('common.delete'),
      cancelLabel: t('common.cancel'),
    });
    if (!yes) return;
    setBatchDeleting(true);
    setActionError('');
    let failure = '';
    try {
      await deletePostings(ids);
      setSelection(new Set());
    } catch (error) {
      failure = failureText(t, 'jobs.library.deleteFailed', error);
    }
    await reload();
    setActionError(failure);
    setBatchDeleting(false);
  };

  // A listed copy is the one the last reload read, so it is preferred while it is listed.
  const openPosting = openedPosting ? library.items.find((item) => item.id === openedPosting.id) ?? openedPosting : null;
  const generationDialog = <AiGenerateDialog open={generationTarget !== null} jobId={generationTarget} onClose={() => setGenerationTarget(null)} />;

  return (
    <div className="mx-auto w-full max-w-5xl px-6 py-6">
      {openPosting && (
        <JobDetailView
          key={openPosting.id}
          posting={openPosting}
          resumes={resumes}
          linkedResumeId={linkedResumeId}
          onLinkedResumeChange={setLinkedResumeId}
          onBack={() => {
            closePosting();
            void reload();
          }}
          onGenerate={setGenerationTarget}
        />
      )}
      {/* Kept mounted while a posting is open, so a half-typed paste survives the visit. */}
      <div hidden={openPosting !== null} data-testid="jobs-tabs-view">
        <header className="mb-4" hidden={previewOpen}>
          <h1 className="text-xl font-semibold">{t('jobs.title')}</h1>
          <p className="mt-1 text-sm text-zinc-500">{t('jobs.subtitle')}</p>
          {browserFallback && <p className="mt-2 rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-800">{t('jobs.fallback')}</p>}
        </header>
        <div role="tablist" hidden={previewOpen} className="inline-flex rounded-lg border border-vq-line bg-vq-surface p-1">
          {TABS.map(({ id, icon: Icon, tone }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              className={cn('flex items-center gap-1.5 rounded-md px-3 py-1.5 text-sm', tab === id ? 'bg-vq-canvas font-medium shadow-sm' : 'text-zinc-500')}
              onClick={() => setTab(id)}
            >
              <Icon className={cn('size-4', tone)} />
              {id === 'library' ? t('jobs.tabs.library', { count: library.total }) : t(`jobs.tabs.${id}`)}
            </button>
          ))}
        </div>
        {!previewOpen && <p className="mt-2 text-xs text-zinc-500">{t('jobs.privacyNote')}</p>}
        <div className="mt-4">
          <div hidden={tab !== 'search'}>
            <RadarTab
              library={library.items}
              profile={profileDocument}
              digest={digest}
              reloadLibrary={() => reload()}
              openLibraryPosting={(id) => void openPostingById(id)}
              onPreviewChange={setPreviewOpen}
            />
          </div>
          <div hidden={tab !== 'paste'}>
            <PasteTab keyword={radarKeyword} city={radarCity} profileDocument={profileDocument} onSaved={() => void reload()} />
          </div>
          <div hidden={tab !== 'library'}>
            <LibraryTab
              items={library.items}
              filters={filters}
              error={[listError, actionError].filter(Boolean).join('\n')}
              selection={selection}
              batchDeleting={batchDeleting}
              onFiltersChange={setFilters}
              onReload={(next) => void reload(next)}
              onToggle={toggle}
              onSelectAll={() => setSelection(new Set(library.items.map((item) => item.id)))}
              onBatchDelete={() => void deleteSelected()}
              onDelete={(posting) => void deleteOne(posting)}
              onOpen={(id) => void openPostingById(id)}
              onGenerate={setGenerationTarget}
            />
          </div>
        </div>
      </div>
      {generationDialog}
    </div>
  );
}

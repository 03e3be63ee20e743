// The start page: notices, greeting, quick start, the latest resume and the recent resumes.
import { useNavigate } from '@tanstack/react-router';
import { BriefcaseBusiness, FileUp, LayoutTemplate, Plus, Sparkles, TriangleAlert, X } from 'lucide-react';
import { lazy, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { OnFirstUse } from '../../components/OnFirstUse';
import { cn } from '../../lib/cn';
import { toResume, type DocumentRecord, type Resume } from '../../records/document';
import { LazyTemplatePreview } from '../gallery/LazyTemplatePreview';
import { templateCount } from '../gallery/templateCategories';
import { TemplateThumbnail } from '../gallery/TemplateThumbnail';
import { createResumeWithProfile } from './createResume';
import { DocumentMenu } from './DocumentMenu';
import { StackedPages } from './StackedPages';
import { CARDS_ON_SHOW, dataSizeLabel, greetingHeading, motivationIndex, placeholderTiles, relativeTimeLabel, targetLabel, type PlaceholderTile } from './dashboardLabels';
import { useDashboard, type DashboardFailure } from './useDashboard';

// The dialogs behind the quick-start tiles load on their first opening: the start page draws none of them.
const AiGenerateDialog = lazy(() => import('../../ai/tasks/AiGenerateDialog').then((module) => ({ default: module.AiGenerateDialog })));
const CreateResumeDialog = lazy(() => import('./create/CreateResumeDialog').then((module) => ({ default: module.CreateResumeDialog })));
const ImportResumeDialog = lazy(() => import('./create/ImportResumeDialog').then((module) => ({ default: module.ImportResumeDialog })));

const FAILURE_TEXT: Record<DashboardFailure['kind'], string> = {
  load: 'dashboardLoadFailed',
  rename: 'dashboardRenameFailed',
  duplicate: 'dashboardDuplicateFailed',
  delete: 'dashboardDeleteFailed',
};

// The template's sketch at once, and over it the resume's own page once its full record has been
// read and the card is near the window.
function ResumePage({ template, record }: { template: string; record: DocumentRecord | undefined }) {
  return (
    <div className="relative aspect-[794/1123] w-full max-w-56 overflow-hidden rounded-md border border-vq-line bg-white shadow-sm" data-testid="resume-page">
      <TemplateThumbnail template={template} className="absolute inset-0 rounded-none" />
      <LazyTemplatePreview resume={record ? toResume(record) : null} />
    </div>
  );
}

function Tile({ icon, title, description, tone, onClick }: { icon: ReactNode; title: string; description: string; tone: string; onClick(): void }) {
  return (
    <button type="button" onClick={onClick} className="flex items-center gap-3 rounded-xl border border-vq-line bg-vq-surface p-4 text-left hover:border-vq-primary-border">
      <span className={cn('flex size-10 items-center justify-center rounded-lg', tone)}>{icon}</span>
      <span className="min-w-0">
        <span className="block text-sm font-semibold">{title}</span>
        <span className="block truncate text-xs text-zinc-500">{description}</span>
      </span>
    </button>
  );
}

export function DashboardPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const dashboard = useDashboard(t);
  const { latest, loading, onShow, details } = dashboard;
  const open = (resume: Resume) => void navigate({ to: '/editor/$id', params: { id: resume.id } });
  const [createOpen, setCreateOpen] = useState(false);
  const [importOpen, setImportOpen] = useState(false);
  const [generateOpen, setGenerateOpen] = useState(false);
  const openRecord = (record: DocumentRecord) => void navigate({ to: '/editor/$id', params: { id: record.id } });
  const menuFor = (resume: Resume, className?: string) => (
    <DocumentMenu className={className} onRename={() => void dashboard.rename(resume)} onDuplicate={() => void dashboard.duplicate(resume)} onDelete={() => void dashboard.remove(resume)} />
  );
  const createLabel = t('dashboardCreateResume');
  const importLabel = t('dashboardImportJson');
  const sizeOf = (resume: Resume) => {
    const record = details.get(resume.id);
    return record ? dataSizeLabel(record) : null;
  };
  const target = (resume: Resume) => {
    const label = targetLabel(resume);
    return label ? (
      <span className="truncate rounded-full bg-vq-primary-soft px-2 py-0.5 text-xs text-vq-primary-text">{label}</span>
    ) : (
      <span className="rounded-full bg-zinc-100 px-2 py-0.5 text-xs text-zinc-500 dark:bg-zinc-800">{t('dashboardLocal')}</span>
    );
  };
  const placeholder = (tile: PlaceholderTile) => {
    const text = { create: createLabel, templates: t('templatesTitle'), import: importLabel }[tile];
    const action = { create: () => setCreateOpen(true), templates: () => void navigate({ to: '/templates' }), import: () => setImportOpen(true) }[tile];
    return (
      <button key={tile} type="button" onClick={action} className="hidden min-h-60 items-center justify-center rounded-xl border border-dashed border-vq-line text-sm text-zinc-500 xl:flex" data-testid="placeholder-tile">
        {text}
      </button>
    );
  };

  return (
    <div className="mx-auto flex max-w-[1280px] flex-col gap-6 py-4" data-testid="dashboard-page">
      {dashboard.failure && (
        <div role="alert" className="flex items-center gap-3 rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-900/60 dark:bg-red-950/40 dark:text-red-300" data-testid="dashboard-failure">
          <TriangleAlert className="size-4 shrink-0" />
          <span className="flex-1">{t(FAILURE_TEXT[dashboard.failure.kind], { error: dashboard.failure.message })}</span>
          {dashboard.failure.kind === 'load' && (
            <button type="button" className="rounded-md border border-red-300 px-2 py-0.5 dark:border-red-800" onClick={() => void dashboard.reload()}>
              {t('dashboardRetry')}
            </button>
          )}
          <button type="button" aria-label={t('close')} onClick={dashboard.dismissFailure}>
            <X className="size-4" />
          </button>
        </div>
      )}
      {!dashboard.aiAvailable && (
        <div className="flex items-center gap-3 rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-800 dark:border-amber-900/60 dark:bg-amber-950/40 dark:text-amber-200" data-testid="notice-ai">
          <span className="flex-1">{t('dashboardApiKeyNotConfigured')}</span>
          <button type="button" className="font-medium underline" onClick={() => void navigate({ to: '/settings' })}>
            {t('dashboardGoToSettings')}
          </button>
        </div>
      )}
      {dashboard.emailBonusShown && (
        <div className="flex items-center gap-3 rounded-xl border border-emerald-200 bg-emerald-50 px-4 py-3 text-sm text-emerald-800 dark:border-emerald-900/60 dark:bg-emerald-950/40 dark:text-emerald-200" data-testid="notice-email-bonus">
          <span className="flex-1">{t('dashboardEmailBonusTitle', { credits: dashboard.emailBonusCredits })}</span>
          <button type="button" className="font-medium underline" onClick={() => void navigate({ to: '/settings' })}>
            {t('dashboardEmailBonusAction')}
          </button>
        </div>
      )}
      {dashboard.profileEmpty === true && (
        <div className="rounded-xl border border-vq-primary-border bg-vq-primary-soft p-4" data-testid="notice-profile">
          <h2 className="text-sm font-semibold text-vq-primary-text">{t('dashboardProfileEmptyTitle')}</h2>
          <p className="mt-1 text-sm text-zinc-600 dark:text-zinc-300">{t('dashboardProfileEmptyBody')}</p>
          <button type="button" className="mt-3 rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white" onClick={() => void navigate({ to: '/profile' })}>
            {t('dashboardProfileEmptyAction')}
          </button>
        </div>
      )}

      <header className="flex items-end gap-4">
        <div className="min-w-0 flex-1">
          <h1 className="text-2xl font-bold" data-testid="dashboard-heading">
            {greetingHeading(dashboard.greetingName, t)}
          </h1>
          <p className="mt-1 truncate text-sm text-zinc-500">{t(`dashboardMotivation${motivationIndex() + 1}`)}</p>
        </div>
        <button type="button" onClick={() => setCreateOpen(true)} className="inline-flex items-center gap-1.5 rounded-lg bg-vq-primary px-3 py-2 text-sm text-white" data-testid="dashboard-create">
          <Plus className="size-4" />
          {createLabel}
        </button>
      </header>

      <section>
        <h2 className="mb-3 text-sm font-semibold text-zinc-700 dark:text-zinc-200">{t('dashboardQuickStart')}</h2>
        <div className="grid grid-cols-2 gap-3 xl:grid-cols-4">
          <Tile icon={<Sparkles className="size-5 text-blue-600 dark:text-blue-300" />} tone="bg-blue-50 dark:bg-blue-950/60" title={t('dashboardAiGenerate')} description={t('dashboardAiGenerateDescription')} onClick={() => setGenerateOpen(true)} />
          <Tile icon={<FileUp className="size-5 text-emerald-600 dark:text-emerald-300" />} tone="bg-emerald-50 dark:bg-emerald-950/60" title={importLabel} description={t('dashboardImportDescription')} onClick={() => setImportOpen(true)} />
          <Tile icon={<LayoutTemplate className="size-5 text-amber-600 dark:text-amber-300" />} tone="bg-amber-50 dark:bg-amber-950/60" title={t('templatesTitle')} description={t('dashboardTemplatesDescription', { count: templateCount })} onClick={() => void navigate({ to: '/templates' })} />
          <Tile icon={<BriefcaseBusiness className="size-5 text-violet-600 dark:text-violet-300" />} tone="bg-violet-50 dark:bg-violet-950/60" title={t('dashboardJobsEntry')} description={t('dashboardJobsEntryDescription')} onClick={() => void navigate({ to: '/jobs', search: { tab: 'library' } })} />
        </div>
      </section>

      <section className="relative min-h-[280px] overflow-hidden rounded-2xl border border-vq-line bg-vq-surface p-6" data-testid="latest-panel">
        {loading ? (
          <div className="h-[232px] animate-pulse rounded-xl bg-zinc-100 dark:bg-zinc-800" data-testid="latest-loading" />
        ) : latest ? (
          <div className="flex gap-6">
            <div className="hidden w-44 shrink-0 md:block">
              <ResumePage template={latest.template} record={details.get(latest.id)} />
            </div>
            <div className="flex min-w-0 flex-1 flex-col gap-2">
              <div className="flex items-center gap-2 text-xs text-zinc-500">
                <span>
                  {t('dashboardHeroLastResume')} · {relativeTimeLabel(latest.updatedAt, t)}
                </span>
                {menuFor(latest, 'ml-auto')}
              </div>
              <h2 className="truncate text-xl font-semibold" title={latest.title} data-testid="latest-title">
                {latest.title}
              </h2>
              <div className="flex items-center gap-2">
                {target(latest)}
                {sizeOf(latest) && <span className="text-xs text-zinc-500">{sizeOf(latest)}</span>}
              </div>
              <button type="button" className="mt-auto self-start rounded-lg bg-vq-primary px-4 py-2 text-sm text-white" onClick={() => open(latest)}>
                {t('dashboardContinueEdit')}
              </button>
            </div>
            <StackedPages className="pointer-events-none absolute -bottom-2 right-4 hidden h-32 w-40 xl:block" />
          </div>
        ) : (
          <div className="flex items-center gap-6" data-testid="latest-empty">
            <div className="flex h-44 w-32 items-center justify-center rounded-md border-2 border-dashed border-zinc-300 text-zinc-400">
              <Plus className="size-6" />
            </div>
            <div>
              <h2 className="text-lg font-semibold">{t('dashboardNoResumesShort')}</h2>
              <p className="mt-1 text-sm text-zinc-500">{t('dashboardNoResumes')}</p>
              <div className="mt-3 flex gap-2">
                <button type="button" onClick={() => setCreateOpen(true)} className="rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white">
                  {createLabel}
                </button>
                <button type="button" onClick={() => setImportOpen(true)} className="rounded-md border border-vq-line px-3 py-1.5 text-sm">
                  {importLabel}
                </button>
              </div>
            </div>
          </div>
        )}
      </section>

      {!loading && dashboard.documents.length > 0 && (
        <section data-testid="recent-resumes">
          <div className="mb-3 flex items-center gap-2">
            <h2 className="text-sm font-semibold text-zinc-700 dark:text-zinc-200">{t('dashboardRecentResumes')}</h2>
            <span className="rounded-full bg-zinc-100 px-2 text-xs text-zinc-500 dark:bg-zinc-800">{dashboard.documents.length}</span>
            {dashboard.documents.length > CARDS_ON_SHOW && (
              <button type="button" className="ml-auto text-sm text-vq-primary" onClick={() => dashboard.setShowAll(!dashboard.showAll)}>
                {t(dashboard.showAll ? 'dashboardShowRecent' : 'dashboardViewAll')}
              </button>
            )}
          </div>
          <div className="grid grid-cols-2 gap-4 lg:grid-cols-3 xl:grid-cols-4">
            {onShow.map((resume) => (
              // The title's button opens the resume; it stretches over the whole card, so a
              // click anywhere opens it, and the menu sits above it as a control of its own.
              <div
                key={resume.id}
                data-testid="resume-card"
                className="group relative flex flex-col overflow-hidden rounded-xl border border-vq-line bg-vq-surface hover:border-vq-primary-border has-[:focus-visible]:ring-2 has-[:focus-visible]:ring-vq-primary"
              >
                <div className="relative flex h-[212px] items-start justify-center overflow-hidden bg-zinc-50 px-4 pt-4 dark:bg-zinc-900">
                  <div className="w-full max-w-[224px] transition-transform group-hover:-translate-y-1">
                    <ResumePage template={resume.template} record={details.get(resume.id)} />
                  </div>
                </div>
                <div className="flex flex-col gap-1.5 p-3">
                  <h3 className="truncate text-sm font-semibold" title={resume.title}>
                    <button type="button" className="cursor-pointer outline-none after:absolute after:inset-0" onClick={() => open(resume)}>
                      {resume.title}
                    </button>
                  </h3>
                  <div className="flex min-w-0">{target(resume)}</div>
                  <p className="text-xs text-zinc-500">
                    {relativeTimeLabel(resume.updatedAt, t)}
                    {sizeOf(resume) && ` · ${sizeOf(resume)}`}
                  </p>
                </div>
                {menuFor(resume, 'absolute right-2 top-2 z-10 opacity-0 focus-within:opacity-100 group-hover:opacity-100 data-[open=true]:opacity-100')}
              </div>
            ))}
            {placeholderTiles(onShow.length).map(placeholder)}
          </div>
        </section>
      )}
      <OnFirstUse wanted={createOpen}>
        <CreateResumeDialog
          open={createOpen}
          onClose={() => setCreateOpen(false)}
          onCreate={createResumeWithProfile}
          onCreated={(record) => {
            void dashboard.reload();
            openRecord(record);
          }}
        />
      </OnFirstUse>
      <OnFirstUse wanted={generateOpen}>
        <AiGenerateDialog open={generateOpen} onClose={() => setGenerateOpen(false)} />
      </OnFirstUse>
      <OnFirstUse wanted={importOpen}>
        <ImportResumeDialog
          open={importOpen}
          onClose={() => setImportOpen(false)}
          onImport={async (record) => {
            await dashboard.reload();
            openRecord(record);
          }}
        />
      </OnFirstUse>
    </div>
  );
}

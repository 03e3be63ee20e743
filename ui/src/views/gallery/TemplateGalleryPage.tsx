// The template gallery: every template by category, drawn with the sample resume; a template
// can be previewed full size or used to create a new resume, which opens in the editor.
import { Link, useNavigate } from '@tanstack/react-router';
import { ArrowLeft, Eye, Loader2, TriangleAlert, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { createDocument } from '../../desktop/client';
import { resumeImportLanguage } from '../../import/importResumeFile';
import { errorText } from '../../lib/errorText';
import type { Resume } from '../../records/document';
import { TemplatePreview } from '../../templates/TemplatePreview';
import { LazyTemplatePreview } from './LazyTemplatePreview';
import { buildSampleResume } from './sampleResume';
import { templateCategories, templateDisplayName } from './templateCategories';
import { ModalSurface } from '../../components/ModalSurface';

const TOUR_TARGET = templateCategories[0].templates[0];
const CARD_SCALE = 0.28;

function buildSamples(): Map<string, Resume> {
  return new Map(templateCategories.flatMap((category) => category.templates.map((id) => [id, buildSampleResume(id)] as const)));
}

interface CardProps {
  id: string;
  sample: Resume;
  creating: boolean;
  onPreview(): void;
  onUse(): void;
}

function TemplateCard({ id, sample, creating, onPreview, onUse }: CardProps) {
  const { t } = useTranslation();
  const tour = id === TOUR_TARGET;
  return (
    <article className="flex flex-col overflow-hidden rounded-xl border border-vq-line bg-vq-surface" data-testid="template-card" data-template={id}>
      <h3 className="truncate px-4 pt-3 pb-2 text-sm font-semibold">{templateDisplayName(id, t)}</h3>
      <div className="relative h-80 overflow-hidden bg-zinc-100 dark:bg-zinc-800">
        <div className="absolute top-0 left-1/2 -translate-x-1/2" style={{ width: 794 * CARD_SCALE, height: 1123 * CARD_SCALE }}>
          <LazyTemplatePreview resume={sample} />
        </div>
      </div>
      <div className="grid grid-cols-2 gap-2 p-3">
        <button type="button" onClick={onPreview} data-tour={tour ? 'tpl-preview' : undefined} className="inline-flex items-center justify-center gap-1.5 rounded-lg border border-vq-line px-3 py-2 text-sm hover:bg-zinc-50 dark:hover:bg-zinc-800">
          <Eye className="size-4" />
          {t('templates.preview')}
        </button>
        <button type="button" onClick={onUse} disabled={creating} data-tour={tour ? 'tpl-use' : undefined} className="inline-flex items-center justify-center gap-1.5 rounded-lg bg-blue-600 px-3 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-60">
          {creating && <Loader2 className="size-4 animate-spin" />}
          {creating ? t('templates.creating') : t('templates.useTemplate')}
        </button>
      </div>
    </article>
  );
}

function PreviewDialog({ id, onClose }: { id: string; onClose(): void }) {
  const { t } = useTranslation();
  const [sample] = useState(() => buildSampleResume(id));
  return (
    <ModalSurface
      onClose={onClose}
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-black/50"
      backdropTestId="template-preview-overlay"
      className="flex h-[90vh] w-[90vw] max-w-[900px] flex-col overflow-hidden rounded-xl bg-vq-surface shadow-xl"
      label={templateDisplayName(id, t)}
    >
      <div className="flex items-center justify-between border-b border-vq-line px-4 py-3">
        <h2 className="text-base font-semibold">{templateDisplayName(id, t)}</h2>
        <button type="button" aria-label={t('close')} onClick={onClose} className="rounded-md p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <X className="size-4" />
        </button>
      </div>
      <div className="flex-1 overflow-auto bg-zinc-100 dark:bg-zinc-900">
        <div className="mx-auto max-w-[794px] p-6">
          <TemplatePreview resume={sample} />
        </div>
      </div>
    </ModalSurface>
  );
}

export function TemplateGalleryPage() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const [samples] = useState(buildSamples);
  const [previewId, setPreviewId] = useState<string | null>(null);
  const [creatingId, setCreatingId] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  const createFromTemplate = async (id: string) => {
    setCreatingId(id);
    setFailure(null);
    try {
      const created = (await createDocument({ template: id, title: 'New Resume', language: resumeImportLanguage(i18n.language) })) as { id?: unknown } | null;
      if (created && typeof created.id === 'string') await navigate({ to: '/editor/$id', params: { id: created.id } });
    } catch (error) {
      console.error('Failed to create document:', error);
      // A failure only in the console would leave the user wondering why nothing happened.
      setFailure(errorText(error));
    } finally {
      setCreatingId((current) => (current === id ? null : current));
    }
  };

  return (
    <div className="mx-auto flex max-w-[1400px] flex-col gap-8 py-4" data-testid="template-gallery">
      <div>
        <Link to="/dashboard" className="inline-flex items-center gap-1 text-sm text-zinc-500 hover:text-zinc-800 dark:hover:text-zinc-200">
          <ArrowLeft className="size-4" />
          {t('common.back')}
        </Link>
        <h1 className="mt-3 text-2xl font-semibold">{t('templates.title')}</h1>
        <p className="mt-1 text-sm text-zinc-500">{t('templates.subtitle')}</p>
      </div>
      {failure !== null && (
        <div role="alert" className="flex items-center gap-3 rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700" data-testid="template-create-failure">
          <TriangleAlert className="size-4 shrink-0" />
          <span className="flex-1">{t('templates.createFailed', { error: failure })}</span>
          <button type="button" aria-label={t('close')} onClick={() => setFailure(null)}>
            <X className="size-4" />
          </button>
        </div>
      )}
      {templateCategories.map((category) => (
        <section key={category.id} data-category={category.id}>
          <h2 className="text-lg font-semibold">{t(category.titleKey)}</h2>
          <p className="mt-1 mb-4 text-sm text-zinc-500">{t(category.descriptionKey)}</p>
          <div className="grid grid-cols-1 gap-6 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
            {category.templates.map((id) => {
              const sample = samples.get(id);
              return sample ? <TemplateCard key={id} id={id} sample={sample} creating={creatingId === id} onPreview={() => setPreviewId(id)} onUse={() => void createFromTemplate(id)} /> : null;
            })}
          </div>
        </section>
      ))}
      {previewId !== null && <PreviewDialog id={previewId} onClose={() => setPreviewId(null)} />}
    </div>
  );
}

// The editor's right-hand column: the live preview with its page estimate, zoom and one-page
// fitting, and the print preview of the real PDF.
import { ChevronLeft, ChevronRight, EyeOff, Loader2, Maximize2, RefreshCw, ZoomIn, ZoomOut } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, useSyncExternalStore, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../components/ui/button';
import type { Resume, ResumeSection, ThemeConfig } from '../../records/document';
import { toRenderDocument } from '../../templates/renderDocument';
import { TemplatePreview } from '../../templates/TemplatePreview';
import type { ResumeInput } from '../../templates/types';
import { DEFAULT_ZOOM, estimatePages, fitZoom, livePageAt, MAX_ZOOM, MIN_ZOOM, PAGE_HEIGHT, PAGE_WIDTH, trailingSectionGap, type PageEstimate } from './pageEstimate';
import { leftOutItems } from '../../print/budget/leftOut';
import { addPreviewTexts } from './previewTexts';
import { createPrintPreviewController, type PrintPreviewServices } from './PrintPreviewController';

export interface OnePageFit {
  themeConfig: ThemeConfig;
  sections: { content: Record<string, unknown> }[];
}

export interface PreviewPanelServices extends PrintPreviewServices {
  // The signal ends a fitting whose content is no longer shown.
  fitToOnePage(document: Resume, signal: AbortSignal): Promise<OnePageFit>;
}

export interface PreviewPanelProps {
  resume: Resume | null;
  sections: ResumeSection[];
  services: PreviewPanelServices;
  onHide?: () => void;
  // The live drawing; the editor's page view by default.
  ResumePreview?: ComponentType<{ resume: ResumeInput }>;
}

type Mode = 'live' | 'print';

interface FittingResult {
  source: Resume;
  selected: boolean;
  failed: boolean;
  resume: Resume;
}

const FIT_DELAY_MS = 350;

function useLiveFitting(resume: Resume | null, sections: ResumeSection[], mode: Mode, services: PreviewPanelServices): FittingResult | null {
  const [result, setResult] = useState<FittingResult | null>(null);
  const edited = useMemo(() => (resume ? { ...resume, sections } : null), [resume, sections]);
  useEffect(() => {
    if (!edited || mode !== 'live') return;
    let live = true;
    const stop = new AbortController();
    const timer = window.setTimeout(() => {
      services.fitToOnePage(toRenderDocument(edited, sections), stop.signal).then(
        (fit) => {
          if (!live) return;
          const fitted = sections.map((section, index) => ({ ...section, content: fit.sections[index]?.content ?? section.content }));
          const selected = fitted.some((section, index) => JSON.stringify(section.content) !== JSON.stringify(sections[index].content));
          setResult({ source: edited, selected, failed: false, resume: { ...edited, themeConfig: fit.themeConfig, sections: fitted } });
        },
        () => {
          if (live) setResult({ source: edited, selected: false, failed: true, resume: edited });
        },
      );
    }, FIT_DELAY_MS);
    return () => {
      live = false;
      stop.abort();
      window.clearTimeout(timer);
    };
  }, [edited, sections, mode, services]);
  return result && result.source === edited ? result : null;
}

interface ZoomState {
  zoom: number;
  setZoom: (update: (zoom: number) => number) => void;
  autoFit: boolean;
  setAutoFit: (autoFit: boolean) => void;
}

interface LivePreviewProps extends Required<Pick<PreviewPanelProps, 'services' | 'ResumePreview'>> {
  resume: Resume;
  sections: ResumeSection[];
  zoomState: ZoomState;
}

function LivePreview({ resume, sections, services, ResumePreview, zoomState }: LivePreviewProps) {
  const { t } = useTranslation();
  const fitting = useLiveFitting(resume, sections, 'live', services);
  const shown = fitting?.resume ?? { ...resume, sections };
  const leftOut = useMemo(
    () => (fitting?.selected ? leftOutItems(sections, fitting.resume.sections, { shortened: t('editor.preview.shortened') }) : []),
    [fitting, sections, t],
  );
  const { zoom, setZoom, autoFit, setAutoFit } = zoomState;
  const [estimate, setEstimate] = useState<PageEstimate>({ pageCount: 1, boundaries: [], contentHeight: 0 });
  const [livePage, setLivePage] = useState(1);
  const container = useRef<HTMLDivElement>(null);
  // The drawing alone: the page guides laid over it reach as far down as the last estimate did,
  // and counted with it they would keep a page count that is no longer true.
  const drawing = useRef<HTMLDivElement>(null);
  const template = shown.template || 'classic';
  const theme = shown.themeConfig;

  useEffect(() => {
    const element = container.current;
    if (!element || !autoFit) return;
    const apply = () => setZoom(() => fitZoom(element.clientWidth));
    apply();
    const observer = new ResizeObserver(apply);
    observer.observe(element);
    return () => observer.disconnect();
  }, [autoFit, setZoom]);

  useEffect(() => {
    const element = drawing.current;
    if (!element) return;
    const measure = () => setEstimate(estimatePages(element.scrollHeight || element.offsetHeight || 0, template, theme, trailingSectionGap(element)));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    void document.fonts?.ready.then(measure);
    return () => observer.disconnect();
  }, [template, theme, shown.sections]);

  const onScroll = () => {
    const element = container.current;
    if (element) setLivePage(livePageAt(element.scrollTop, element.clientHeight, zoom, estimate));
  };

  const scale = zoom / 100;
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="flex items-center gap-1 border-b border-vq-line px-3 py-1.5 text-xs text-muted-foreground">
        <Button variant="ghost" size="sm" onClick={() => setAutoFit(true)} title={t('editor.preview.fitWidth')}>
          <Maximize2 />
        </Button>
        <Button variant="ghost" size="sm" disabled={zoom <= MIN_ZOOM} aria-label={t('editor.toolbar.zoomOut')} onClick={() => { setAutoFit(false); setZoom((value) => Math.max(MIN_ZOOM, value - 10)); }}>
          <ZoomOut />
        </Button>
        <span data-testid="preview-zoom" className="w-12 text-center tabular-nums">{zoom}%</span>
        <Button variant="ghost" size="sm" disabled={zoom >= MAX_ZOOM} aria-label={t('editor.toolbar.zoomIn')} onClick={() => { setAutoFit(false); setZoom((value) => Math.min(MAX_ZOOM, value + 10)); }}>
          <ZoomIn />
        </Button>
        <span className="ml-auto" data-testid="preview-page-indicator">
          {t('editor.preview.pageIndicator', { current: Math.min(livePage, estimate.pageCount), total: estimate.pageCount })}
        </span>
        <span title={t('editor.preview.estimateNotice')} data-testid="preview-estimated-pages">
          {t('editor.preview.estimatedPages', { count: estimate.pageCount })}
        </span>
      </div>
      {fitting?.selected && (
        <div className="px-3 py-1 text-xs text-emerald-700" data-testid="preview-left-out">
          <p>{t('editor.preview.onePageSelected')}</p>
          {leftOut.length > 0 && <p>{t('editor.preview.onePageLeftOut', { items: leftOut.join('; ') })}</p>}
        </div>
      )}
      {fitting?.failed && <p className="px-3 py-1 text-xs text-amber-700">{t('editor.preview.onePageEstimateFailed')}</p>}
      {/* The vertical bar always takes its room: a fitted page that only just overflows would
          otherwise bring the bar in, narrow the column, fit smaller, lose the bar and widen again. */}
      <div ref={container} onScroll={onScroll} data-testid="preview-scroll" className="min-h-0 flex-1 overflow-x-auto overflow-y-scroll bg-vq-canvas p-4">
        <div style={{ width: PAGE_WIDTH * scale, height: Math.max(PAGE_HEIGHT, estimate.contentHeight) * scale }} className="mx-auto">
          <div
            data-testid="preview-sheet"
            data-fit={fitting ? (fitting.failed ? 'failed' : 'fitted') : 'waiting'}
            data-line-spacing={theme?.lineSpacing}
            className="relative bg-white shadow-sm"
            style={{ width: PAGE_WIDTH, minHeight: PAGE_HEIGHT, transform: `scale(${scale})`, transformOrigin: 'top left' }}
          >
            <div ref={drawing}>
              <ResumePreview resume={shown} />
            </div>
            {estimate.boundaries.map((offset, index) => (
              <div key={offset} data-testid="page-guide" data-offset={offset} title={t('editor.preview.boundaryGuide')} className="pointer-events-none absolute inset-x-0 border-t border-dashed border-rose-400" style={{ top: offset }}>
                <span className="absolute right-1 -top-5 rounded bg-rose-50 px-1 text-[10px] text-rose-600">
                  {t('editor.preview.boundaryLabel', { page: index + 2, total: estimate.pageCount })}
                </span>
              </div>
            ))}
          </div>
        </div>
      </div>
    </div>
  );
}

function PrintPreview({ resume, sections, services }: { resume: Resume | null; sections: ResumeSection[]; services: PrintPreviewServices }) {
  const { t } = useTranslation();
  const controller = useMemo(() => createPrintPreviewController(services), [services]);
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const [pageInput, setPageInput] = useState('');
  const list = useRef<HTMLDivElement>(null);
  const generating = state.phase === 'generating';

  useEffect(() => controller.sync(resume, sections), [controller, resume, sections]);
  useEffect(() => {
    const indices = [state.currentPage - 2, state.currentPage - 1, state.currentPage].filter((index) => index >= 0 && index < state.pageCount);
    void controller.renderPages(indices);
  }, [controller, state.currentPage, state.pageCount]);

  const applyPageInput = () => {
    const value = Number(pageInput.trim());
    if (pageInput.trim() !== '' && Number.isFinite(value)) void controller.goToPage(value);
    setPageInput('');
  };

  const onScroll = () => {
    const element = list.current;
    if (!element || state.pageCount <= 1 || generating) return;
    const middle = element.scrollTop + element.clientHeight / 2;
    let nearest = 1;
    let distance = Infinity;
    element.querySelectorAll<HTMLElement>('[data-page]').forEach((frame) => {
      const centre = frame.offsetTop + frame.offsetHeight / 2;
      if (Math.abs(centre - middle) < distance) {
        distance = Math.abs(centre - middle);
        nearest = Number(frame.dataset.page);
      }
    });
    if (nearest !== state.currentPage) void controller.goToPage(nearest);
  };

  let status: string;
  if (generating) status = t('editor.preview.generating');
  else if (state.phase === 'outdated') status = t('editor.preview.outdated');
  else if (state.phase === 'failed') status = `${t('editor.preview.failed')} (${state.errorMessage})`;
  else status = t('editor.preview.totalPages', { count: state.pageCount });

  const noPages = state.pageCount === 0;
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="flex items-center gap-2 border-b border-vq-line px-3 py-1.5 text-xs">
        <span className="font-medium">{t('editor.preview.modeA4OnePage')}</span>
        <Button variant="ghost" size="sm" disabled={generating} onClick={() => void controller.refresh()} aria-label={t('editor.preview.refresh')}>
          <RefreshCw />
        </Button>
        <span data-testid="print-status" data-phase={state.phase} className="flex items-center gap-1 text-muted-foreground">
          {generating && <Loader2 className="size-3 animate-spin" />}
          {status}
        </span>
        <span className="ml-auto flex items-center gap-1">
          <Button variant="ghost" size="sm" aria-label={t('editor.preview.prevPage')} disabled={noPages || generating || state.currentPage <= 1} onClick={() => void controller.prevPage()}>
            <ChevronLeft />
          </Button>
          <span>{t('editor.preview.pageIndicator', { current: state.currentPage, total: state.pageCount })}</span>
          <input
            aria-label={t('editor.preview.pageJump')}
            className="w-12 rounded border border-vq-line px-1 text-center"
            type="number"
            min={1}
            max={Math.max(1, state.pageCount)}
            placeholder={String(state.currentPage)}
            disabled={noPages || generating}
            value={pageInput}
            onChange={(event) => setPageInput(event.target.value)}
            onKeyDown={(event) => event.key === 'Enter' && applyPageInput()}
            onBlur={applyPageInput}
          />
          <Button variant="ghost" size="sm" aria-label={t('editor.preview.nextPage')} disabled={noPages || generating || state.currentPage >= state.pageCount} onClick={() => void controller.nextPage()}>
            <ChevronRight />
          </Button>
        </span>
      </div>
      <div ref={list} onScroll={onScroll} className="relative min-h-0 flex-1 space-y-4 overflow-auto bg-vq-canvas p-4">
        {state.phase === 'failed' && (
          <div className="rounded border border-rose-200 bg-rose-50 p-3 text-sm text-rose-700">
            <p>{t('editor.preview.failed')}</p>
            <p className="text-xs">{state.errorMessage}</p>
            <Button variant="outline" size="sm" className="mt-2" onClick={() => void controller.refresh()}>
              {t('editor.preview.retry')}
            </Button>
          </div>
        )}
        {state.phase === 'idle' && noPages && <p className="text-sm text-muted-foreground">{t('editor.preview.idle')}</p>}
        {Array.from({ length: state.pageCount }, (_, index) => (
          <div key={index} data-page={index + 1} className="mx-auto w-full bg-white shadow-sm" style={{ maxWidth: PAGE_WIDTH, aspectRatio: `${PAGE_WIDTH} / ${PAGE_HEIGHT}` }}>
            {state.pageImages[index] ? (
              <img className="size-full" src={state.pageImages[index]} alt={t('editor.preview.pageAlt', { page: index + 1 })} />
            ) : (
              <div className="flex size-full items-center justify-center gap-2 text-xs text-muted-foreground">
                <Loader2 className="size-4 animate-spin" />
                {t('editor.preview.pageRendering')}
              </div>
            )}
          </div>
        ))}
      </div>
    </div>
  );
}

export function PreviewPanel({ resume, sections, services, onHide, ResumePreview = TemplatePreview }: PreviewPanelProps) {
  const { t, i18n } = useTranslation();
  addPreviewTexts(i18n);
  const [mode, setMode] = useState<Mode>('live');
  const [zoom, setZoom] = useState(DEFAULT_ZOOM);
  const [autoFit, setAutoFit] = useState(true);
  const zoomState: ZoomState = { zoom, setZoom, autoFit, setAutoFit };
  return (
    <section className="flex h-full min-h-0 flex-col" data-testid="preview-panel">
      <div className="flex items-center gap-1 border-b border-vq-line px-3 py-2">
        {(['live', 'print'] as const).map((value) => (
          <Button key={value} variant={mode === value ? 'secondary' : 'ghost'} size="sm" aria-pressed={mode === value} onClick={() => setMode(value)}>
            {t(`editor.preview.${value}`)}
          </Button>
        ))}
        {onHide && (
          <Button variant="ghost" size="sm" className="ml-auto" aria-label={t('editor.layout.hidePreview')} title={t('editor.layout.hidePreview')} onClick={onHide}>
            <EyeOff />
          </Button>
        )}
      </div>
      {mode === 'live' && resume && <LivePreview resume={resume} sections={sections} services={services} ResumePreview={ResumePreview} zoomState={zoomState} />}
      <div className={mode === 'print' ? 'flex min-h-0 flex-1 flex-col' : 'hidden'}>
        <PrintPreview resume={resume} sections={sections} services={services} />
      </div>
    </section>
  );
}

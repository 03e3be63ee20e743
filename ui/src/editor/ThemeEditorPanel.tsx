// Template, presets, colours, typography and spacing of the resume; every control patches the theme.
import { RotateCcw } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import type { ThemeConfig } from '../records/document';
import { useCurrentResumeStore } from './currentResumeStore';
import { FieldLabel, inputClass } from './forms/fields';
import { TemplatePicker } from './TemplatePicker';
import { FONT_FAMILIES, THEME_EDITOR_DEFAULTS, THEME_PRESETS, marginValue } from './themePresets';

const SIDES = ['top', 'right', 'bottom', 'left'] as const;

function Heading({ children }: { children: string }) {
  return <h4 className="mb-2 mt-4 text-xs font-semibold uppercase text-zinc-500 first:mt-0">{children}</h4>;
}

export function ThemeEditorPanel() {
  const { t } = useTranslation();
  const stored = useCurrentResumeStore((state) => state.currentResume?.themeConfig);
  const updateTheme = useCurrentResumeStore((state) => state.updateTheme);
  const [templatesOpen, setTemplatesOpen] = useState(true);
  const panel = useRef<HTMLElement>(null);
  // The panel sits below the sections; opened, it comes into view with its templates shown.
  useEffect(() => {
    panel.current?.scrollIntoView?.({ block: 'start', behavior: 'smooth' });
  }, []);
  const theme: ThemeConfig = { ...THEME_EDITOR_DEFAULTS, ...stored, margin: { ...THEME_EDITOR_DEFAULTS.margin, ...stored?.margin } };

  return (
    <section ref={panel} className="mt-4 rounded-xl border border-vq-line bg-white p-4 dark:bg-zinc-900" data-testid="theme-editor">
      <div className="mb-3 flex items-center">
        <h3 className="text-sm font-semibold">{t('themeEditor.title')}</h3>
        <button
          type="button"
          className="ml-auto inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs text-zinc-600 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800"
          onClick={() => updateTheme({ ...THEME_EDITOR_DEFAULTS, fontScale: undefined })}
        >
          <RotateCcw className="size-3.5" />
          {t('themeEditor.reset')}
        </button>
      </div>

      <details className="mb-2" open={templatesOpen} onToggle={(event) => setTemplatesOpen(event.currentTarget.open)}>
        <summary className="cursor-pointer text-xs font-semibold uppercase text-zinc-500">{t('themeEditor.templateSection')}</summary>
        {templatesOpen && <TemplatePicker />}
      </details>

      <Heading>{t('themeEditor.presets')}</Heading>
      <div className="grid grid-cols-3 gap-2" data-testid="theme-presets">
        {THEME_PRESETS.map((preset) => (
          <button key={preset.id} type="button" onClick={() => updateTheme(preset.patch)} className="rounded-md border border-vq-line p-2 text-left text-xs hover:border-vq-primary">
            <span className="mb-1 flex gap-0.5">
              {preset.swatches.map((colour) => (
                <span key={colour} className="size-3 rounded-full border border-zinc-200" style={{ background: colour }} />
              ))}
            </span>
            {t(`themeEditor.preset.${preset.id}`)}
          </button>
        ))}
      </div>

      <Heading>{t('themeEditor.colors')}</Heading>
      <div className="grid grid-cols-2 gap-3">
        {(['primaryColor', 'accentColor'] as const).map((key) => (
          <div key={key}>
            <FieldLabel>{t(`themeEditor.${key}`)}</FieldLabel>
            <div className="flex items-center gap-2">
              <input type="color" aria-label={t(`themeEditor.${key}`)} value={theme[key]} onChange={(event) => updateTheme({ [key]: event.target.value })} className="h-8 w-10 rounded border border-vq-line" />
              <input className={inputClass} value={theme[key]} onChange={(event) => updateTheme({ [key]: event.target.value })} />
            </div>
          </div>
        ))}
      </div>

      <Heading>{t('themeEditor.typography')}</Heading>
      <FieldLabel>{t('themeEditor.fontFamily')}</FieldLabel>
      <select className={inputClass} aria-label={t('themeEditor.fontFamily')} value={theme.fontFamily} onChange={(event) => updateTheme({ fontFamily: event.target.value })}>
        {FONT_FAMILIES.map((family) => (
          <option key={family}>{family}</option>
        ))}
      </select>
      <div className="mt-2 flex gap-1">
        {(['small', 'medium', 'large'] as const).map((size) => (
          <button
            key={size}
            type="button"
            aria-pressed={theme.fontSize === size}
            onClick={() => updateTheme({ fontSize: size, fontScale: undefined })}
            className={cn('flex-1 rounded-md border py-1 text-sm', theme.fontSize === size ? 'border-vq-primary bg-vq-primary-soft text-vq-primary-text' : 'border-vq-line')}
          >
            {t(`themeEditor.fontSize.${size}`)}
          </button>
        ))}
      </div>
      <FieldLabel>
        {t('themeEditor.lineSpacing')} {theme.lineSpacing.toFixed(1)}
      </FieldLabel>
      <input type="range" className="w-full" min={1} max={2.5} step={0.1} aria-label={t('themeEditor.lineSpacing')} value={theme.lineSpacing} onChange={(event) => updateTheme({ lineSpacing: Number(event.target.value) })} />

      <Heading>{t('themeEditor.spacing')}</Heading>
      <FieldLabel>
        {t('themeEditor.sectionSpacing')} {theme.sectionSpacing}px
      </FieldLabel>
      <input type="range" className="w-full" min={4} max={32} step={2} aria-label={t('themeEditor.sectionSpacing')} value={theme.sectionSpacing} onChange={(event) => updateTheme({ sectionSpacing: Number(event.target.value) })} />
      <div className="mt-2 grid grid-cols-4 gap-2">
        {SIDES.map((side) => (
          <div key={side}>
            <FieldLabel>{t(`themeEditor.margin.${side}`)}</FieldLabel>
            <input
              type="number"
              min={0}
              max={60}
              className={inputClass}
              aria-label={t(`themeEditor.margin.${side}`)}
              value={theme.margin[side]}
              onChange={(event) => updateTheme({ margin: { ...theme.margin, [side]: marginValue(event.target.value) } })}
            />
          </div>
        ))}
      </div>
    </section>
  );
}

// The platform model picker: Auto or one of the platform's models, saved as soon as it is
// chosen. A failed save puts the stored choice back and says why.
import { Check, ChevronDown, LoaderCircle, RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../../components/ui/button';
import { getWorkspaceSettingsSnapshot, platformListModels, platformSettingsUpdate } from '../../../desktop/client';
import { cn } from '../../../lib/cn';
import { errorText } from '../../../lib/errorText';
import { choiceLabel, toPlatformModels, type PlatformModel } from './platformModels';

type ModelList = { state: 'loading' } | { state: 'ready'; models: PlatformModel[] } | { state: 'failed'; message: string };

function Option({ active, label, hint, onChoose }: { active: boolean; label: string; hint?: string; onChoose(): void }) {
  return (
    <li
      role="option"
      aria-selected={active}
      tabIndex={-1}
      className={cn('flex cursor-pointer items-center gap-2 px-3 py-2 text-sm hover:bg-zinc-100 dark:hover:bg-zinc-800', active && 'text-vq-primary-text')}
      onClick={onChoose}
      onKeyDown={(event) => (event.key === 'Enter' || event.key === ' ') && onChoose()}
    >
      <Check className={cn('size-4 shrink-0', !active && 'invisible')} />
      <span className="min-w-0 flex-1 truncate">{label}</span>
      {hint && <span className="shrink-0 text-xs text-zinc-500 dark:text-zinc-400">{hint}</span>}
    </li>
  );
}

export function ModelPicker() {
  const { t } = useTranslation();
  const [choice, setChoice] = useState('');
  const [list, setList] = useState<ModelList>({ state: 'loading' });
  const [open, setOpen] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const choiceRef = useRef('');
  const stored = useRef('');
  const chosenByUser = useRef(false);
  const picker = useRef<HTMLDivElement>(null);

  const loadModels = useCallback(async () => {
    setList({ state: 'loading' });
    try {
      setList({ state: 'ready', models: toPlatformModels(await platformListModels()) });
    } catch (error) {
      setList({ state: 'failed', message: errorText(error) });
    }
  }, []);

  useEffect(() => {
    let live = true;
    void getWorkspaceSettingsSnapshot().then((settings) => {
      if (!live || chosenByUser.current) return;
      const model = settings.platform?.model ?? '';
      stored.current = model;
      choiceRef.current = model;
      setChoice(model);
    });
    void loadModels();
    return () => {
      live = false;
    };
  }, [loadModels]);

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: MouseEvent) => picker.current?.contains(event.target as Node) || setOpen(false);
    const closeOnEscape = (event: KeyboardEvent) => event.key === 'Escape' && setOpen(false);
    document.addEventListener('mousedown', closeOutside);
    document.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('mousedown', closeOutside);
      document.removeEventListener('keydown', closeOnEscape);
    };
  }, [open]);

  const choose = async (alias: string) => {
    chosenByUser.current = true;
    choiceRef.current = alias;
    setChoice(alias);
    setOpen(false);
    setSaveError(null);
    try {
      await platformSettingsUpdate({ model: alias });
      stored.current = alias;
      window.dispatchEvent(new Event('ai-settings-changed'));
    } catch (error) {
      console.error('Failed to save model:', error);
      // A later choice made while this save ran is left alone; its own save decides.
      if (choiceRef.current === alias) {
        choiceRef.current = stored.current;
        setChoice(stored.current);
      }
      setSaveError(t('settings.ai.platformModelSaveFailed', { error: errorText(error) }));
    }
  };

  const models = list.state === 'ready' ? list.models : [];
  const fieldText = choiceLabel(choice, models) ?? t('settings.ai.platformModelAuto');

  return (
    <div data-testid="model-picker">
      <label id="platform-model-label" className="text-sm font-medium">
        {t('settings.ai.platformModelLabel')}
      </label>
      <div className="mt-1.5 flex items-center gap-2">
        <div ref={picker} className="relative min-w-0 flex-1">
          <button
            type="button"
            aria-haspopup="listbox"
            aria-expanded={open}
            aria-labelledby="platform-model-label platform-model-value"
            data-testid="model-field"
            className="flex h-9 w-full items-center justify-between gap-2 rounded-md border border-vq-line bg-transparent px-3 text-left text-sm"
            onClick={() => setOpen((value) => !value)}
          >
            <span id="platform-model-value" className="truncate">
              {fieldText}
            </span>
            <ChevronDown className="size-4 shrink-0 text-zinc-500" />
          </button>
          {open && (
            <ul
              role="listbox"
              aria-labelledby="platform-model-label"
              className="absolute inset-x-0 top-full z-20 mt-1 max-h-72 overflow-y-auto rounded-md border border-vq-line bg-white py-1 shadow-lg dark:bg-zinc-900"
            >
              <Option active={choice === ''} label={t('settings.ai.platformModelAuto')} hint={t('settings.ai.platformModelAutoHint')} onChoose={() => void choose('')} />
              {list.state === 'loading' && <li className="px-3 py-2 text-sm text-zinc-500">{t('aiFetchingModels')}</li>}
              {list.state === 'failed' && (
                <li role="alert" className="px-3 py-2 text-sm text-red-600">
                  {list.message}
                </li>
              )}
              {list.state === 'ready' && models.length === 0 && <li className="px-3 py-2 text-sm text-zinc-500">{t('settings.ai.platformModelEmpty')}</li>}
              {models.map((model) => (
                <Option
                  key={model.alias}
                  active={choice === model.alias}
                  label={model.label}
                  hint={model.maxOutputTokens === null ? undefined : `≤ ${model.maxOutputTokens} tokens`}
                  onChoose={() => void choose(model.alias)}
                />
              ))}
            </ul>
          )}
        </div>
        <Button
          type="button"
          size="icon"
          variant="outline"
          title={t('settings.ai.platformModelFetch')}
          aria-label={t('settings.ai.platformModelFetch')}
          disabled={list.state === 'loading'}
          onClick={() => void loadModels()}
        >
          {list.state === 'loading' ? <LoaderCircle className="animate-spin" /> : <RefreshCw />}
        </Button>
      </div>
      <p className="mt-1.5 text-xs text-zinc-500 dark:text-zinc-400">{t('settings.ai.platformModelHint')}</p>
      {saveError && (
        <p role="alert" data-testid="model-save-error" className="mt-1.5 text-sm text-red-600">
          {saveError}
        </p>
      )}
    </div>
  );
}

export function AiModelSection() {
  const { t } = useTranslation();
  return (
    <section data-testid="ai-model-settings" className="rounded-2xl border border-vq-line bg-vq-surface p-6">
      <h2 className="mb-4 text-base font-semibold text-zinc-900 dark:text-zinc-100">{t('settings.ai.title')}</h2>
      <ModelPicker />
    </section>
  );
}

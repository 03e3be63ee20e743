// GitHub repositories: typing an address looks the repository up after a pause and fills
// name, stars and description; stars can be refreshed, and are refreshed once on opening.
import { Loader2, RefreshCw } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Item } from '../sectionContent';
import { AddButton, FieldGrid, FieldLabel, ItemCard, TextField, iconButtonClass, inputClass, textOf } from './fields';
import { itemKey, listEditor, type SectionFormProps } from './formTypes';
import { lookupRepository, parseRepoAddress, type RepoFacts } from './github';
import { SortableMarkdownList, SortableStringList } from './listFields';
import { MarkdownTextArea } from './MarkdownTextArea';

export const LOOKUP_PAUSE_MS = 600;

export function GithubForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  const latest = useRef(list);
  latest.current = list;
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const requests = useRef(new Map<string, AbortController>());
  const [refreshing, setRefreshing] = useState<Set<string>>(new Set());

  const cancel = (key: string) => {
    const timer = timers.current.get(key);
    if (timer !== undefined) clearTimeout(timer);
    timers.current.delete(key);
    requests.current.get(key)?.abort();
    requests.current.delete(key);
  };

  // The answer goes to the entry at the same position in the list as it is by then.
  const lookUp = async (key: string, index: number, address: string, apply: (facts: RepoFacts) => Item) => {
    const repo = parseRepoAddress(address);
    if (!repo) return;
    const controller = new AbortController();
    requests.current.set(key, controller);
    const facts = await lookupRepository(repo, controller.signal);
    if (requests.current.get(key) === controller) requests.current.delete(key);
    if (!facts || controller.signal.aborted || index >= latest.current.items.length) return;
    latest.current.change(index, apply(facts));
  };

  useEffect(() => {
    list.items.forEach((item, index) => {
      const address = textOf(item.repoUrl);
      if (parseRepoAddress(address)) void lookUp(itemKey(item, index), index, address, (facts) => ({ stars: facts.stars }));
    });
    const pending = timers.current;
    const running = requests.current;
    return () => {
      pending.forEach((timer) => clearTimeout(timer));
      running.forEach((controller) => controller.abort());
    };
    // Only once, when the form is first shown.
  }, []);

  const typeAddress = (index: number, key: string, repoUrl: string) => {
    cancel(key);
    list.change(index, { repoUrl });
    if (!parseRepoAddress(repoUrl)) return;
    timers.current.set(
      key,
      setTimeout(() => {
        timers.current.delete(key);
        void lookUp(key, index, repoUrl, (facts) => ({ name: facts.name, stars: facts.stars, description: facts.description }));
      }, LOOKUP_PAUSE_MS),
    );
  };

  const refresh = async (index: number, key: string, address: string) => {
    cancel(key);
    setRefreshing((current) => new Set(current).add(key));
    await lookUp(key, index, address, (facts) => ({ stars: facts.stars }));
    setRefreshing((current) => {
      const next = new Set(current);
      next.delete(key);
      return next;
    });
  };

  return (
    <div>
      {list.items.map((item, index) => {
        const key = itemKey(item, index);
        const busy = refreshing.has(key);
        return (
          <ItemCard
            key={key}
            position={index + 1}
            onRemove={() => {
              cancel(key);
              list.remove(index);
            }}
          >
            <div className="flex flex-col gap-3">
              <FieldGrid>
                <div>
                  <FieldLabel htmlFor={`${key}-repo`}>{t('editor.fields.repoUrl')}</FieldLabel>
                  <div className="relative">
                    <input id={`${key}-repo`} className={inputClass} placeholder={t('editor.fields.repoUrl')} value={textOf(item.repoUrl)} onChange={(event) => typeAddress(index, key, event.target.value)} />
                    {busy && <Loader2 className="absolute right-2 top-2 size-4 animate-spin text-zinc-400" data-testid="repo-lookup-spinner" />}
                  </div>
                </div>
                <TextField label={t('editor.fields.repoName')} value={item.name} onChange={(name) => list.change(index, { name })} />
                <div>
                  <FieldLabel htmlFor={`${key}-stars`}>{t('editor.fields.stars')}</FieldLabel>
                  <div className="flex items-center gap-1">
                    <input
                      id={`${key}-stars`}
                      type="number"
                      min={0}
                      className={inputClass}
                      value={typeof item.stars === 'number' ? item.stars : ''}
                      onChange={(event) => {
                        const stars = Number(event.target.value);
                        list.change(index, { stars: Number.isFinite(stars) && stars >= 0 ? Math.floor(stars) : 0 });
                      }}
                    />
                    <button
                      type="button"
                      className={iconButtonClass}
                      disabled={busy || !parseRepoAddress(textOf(item.repoUrl))}
                      aria-label={t('editor.fields.refreshStars')}
                      title={t('editor.fields.refreshStars')}
                      onClick={() => void refresh(index, key, textOf(item.repoUrl))}
                    >
                      <RefreshCw className="size-4" />
                    </button>
                  </div>
                </div>
              </FieldGrid>
              <MarkdownTextArea label={t('editor.fields.description')} rows={3} expandedRows={8} value={textOf(item.description)} onChange={(description) => list.change(index, { description })} />
              <SortableStringList label={t('editor.fields.technologies')} idPrefix={key} value={item.technologies} onChange={(technologies) => list.change(index, { technologies })} />
              <SortableMarkdownList label={t('editor.fields.highlights')} idPrefix={key} value={item.highlights} onChange={(highlights) => list.change(index, { highlights })} />
            </div>
          </ItemCard>
        );
      })}
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ repoUrl: '', name: '', description: '', stars: 0, technologies: [], highlights: [] })} />
    </div>
  );
}

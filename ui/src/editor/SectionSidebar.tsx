// The list of sections with selection, renaming, drag ordering and hiding, and the section
// types that can still be added; it folds to a column of icons.
import { PanelLeftClose, PanelLeftOpen, Pencil, Plus } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import { useCurrentResumeStore } from './currentResumeStore';
import { useEditorUiStore } from './editorUiStore';
import { iconButtonClass } from './forms/fields';
import { DragHandle, SortableArea, SortableRow } from './forms/sortable';
import { InlineTitle } from './InlineTitle';
import { addableSectionTypes, newSection, renumbered, sectionLabel } from './newSection';
import { sectionIcon } from './sectionIcons';

export function selectAndReveal(id: string) {
  const ui = useEditorUiStore.getState();
  ui.selectSection(id);
  ui.expandSection(id);
  requestAnimationFrame(() => document.querySelector(`[data-section-id="${CSS.escape(id)}"]`)?.scrollIntoView({ behavior: 'smooth', block: 'start' }));
}

export function SectionSidebar() {
  const { t } = useTranslation();
  const sections = useCurrentResumeStore((state) => state.sections);
  const { addSection, reorderSections, updateSectionTitle } = useCurrentResumeStore.getState();
  const collapsed = useEditorUiStore((state) => state.isSectionSidebarCollapsed);
  const selected = useEditorUiStore((state) => state.selectedSectionId);
  const setCollapsed = useEditorUiStore((state) => state.setSectionSidebarCollapsed);
  const [renaming, setRenaming] = useState<string | null>(null);

  const add = (type: string) => {
    const section = newSection(type, sections, t);
    addSection(section);
    selectAndReveal(section.id);
  };

  if (collapsed) {
    return (
      <aside className="flex w-12 shrink-0 flex-col items-center gap-1 border-r border-vq-line py-2" data-testid="section-sidebar">
        <button type="button" className={iconButtonClass} aria-label={t('editor.sidebar.expand')} title={t('editor.sidebar.expand')} onClick={() => setCollapsed(false)}>
          <PanelLeftOpen className="size-4" />
        </button>
        {sections.map((section) => {
          const Icon = sectionIcon(section.type);
          return (
            <button key={section.id} type="button" className={cn(iconButtonClass, selected === section.id && 'bg-vq-primary-soft text-vq-primary-text')} title={section.title} aria-label={section.title} onClick={() => selectAndReveal(section.id)}>
              <Icon className="size-4" />
            </button>
          );
        })}
        <button type="button" className={iconButtonClass} aria-label={t('editor.sidebar.addSection')} title={t('editor.sidebar.addSection')} onClick={() => setCollapsed(false)}>
          <Plus className="size-4" />
        </button>
      </aside>
    );
  }

  const ids = sections.map((section) => section.id);
  return (
    <aside className="flex w-60 shrink-0 flex-col gap-4 overflow-y-auto border-r border-vq-line p-3" data-testid="section-sidebar">
      <div>
        <div className="mb-2 flex items-center">
          <h2 className="text-xs font-semibold uppercase text-zinc-500">{t('editor.sidebar.sections')}</h2>
          <button type="button" className={cn(iconButtonClass, 'ml-auto')} aria-label={t('editor.sidebar.collapse')} title={t('editor.sidebar.collapse')} onClick={() => setCollapsed(true)}>
            <PanelLeftClose className="size-4" />
          </button>
        </div>
        <SortableArea items={sections} ids={ids} distance={5} onReorder={(list) => reorderSections(renumbered(list))}>
          <ul className="flex flex-col gap-0.5">
            {sections.map((section) => {
              const Icon = sectionIcon(section.type);
              return (
                <SortableRow key={section.id} id={section.id} as="li">
                  {(handle) => (
                    <div className={cn('group flex items-center gap-1 rounded-md px-1 py-1 text-sm', selected === section.id ? 'bg-vq-primary-soft text-vq-primary-text' : 'hover:bg-zinc-100 dark:hover:bg-zinc-800', !section.visible && 'opacity-50')}>
                      <DragHandle label={t('editor.fields.reorderItem')} handle={handle} />
                      <Icon className="size-4 shrink-0" />
                      {renaming === section.id ? (
                        <InlineTitle title={section.title} onCommit={(title) => updateSectionTitle(section.id, title)} onDone={() => setRenaming(null)} />
                      ) : (
                        <button type="button" className="min-w-0 flex-1 truncate text-left" onClick={() => selectAndReveal(section.id)}>
                          {section.title}
                        </button>
                      )}
                      {section.type !== 'personal_info' && renaming !== section.id && (
                        <button type="button" className={cn(iconButtonClass, 'opacity-0 group-hover:opacity-100 focus:opacity-100')} aria-label={t('common.rename')} title={t('common.rename')} onClick={() => setRenaming(section.id)}>
                          <Pencil className="size-3.5" />
                        </button>
                      )}
                    </div>
                  )}
                </SortableRow>
              );
            })}
          </ul>
        </SortableArea>
      </div>
      <div>
        <h2 className="mb-2 text-xs font-semibold uppercase text-zinc-500">{t('editor.sidebar.addSection')}</h2>
        <div className="flex flex-col gap-0.5" data-testid="addable-sections">
          {addableSectionTypes(sections).map((type) => {
            const Icon = sectionIcon(type);
            return (
              <button key={type} type="button" className="flex items-center gap-2 rounded-md px-2 py-1 text-left text-sm text-zinc-600 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800" onClick={() => add(type)}>
                <Plus className="size-3.5" />
                <Icon className="size-4" />
                {sectionLabel(type, t)}
              </button>
            );
          })}
        </div>
      </div>
    </aside>
  );
}

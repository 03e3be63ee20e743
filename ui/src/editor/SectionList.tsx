// The section cards in order, each holding its type's form; cards reorder by dragging.
import { DragOverlay, useDndMonitor } from '@dnd-kit/core';
import { ChevronDown, ChevronRight, Eye, EyeOff, Sparkles, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../lib/cn';
import type { ResumeSection } from '../records/document';
import { useCurrentResumeStore } from './currentResumeStore';
import { useEditorUiStore } from './editorUiStore';
import { iconButtonClass } from './forms/fields';
import { SECTION_FORMS } from './forms/sectionForms';
import { DragHandle, SortableArea, SortableRow, type SortableHandleProps } from './forms/sortable';
import { InlineTitle } from './InlineTitle';
import { renumbered } from './newSection';
import { sectionIcon } from './sectionIcons';

function SectionCard({ section, handle }: { section: ResumeSection; handle: SortableHandleProps }) {
  const { t } = useTranslation();
  const { updateSection, updateSectionTitle, toggleSectionVisibility, removeSection } = useCurrentResumeStore.getState();
  const collapsed = useEditorUiStore((state) => state.collapsedSectionIds.includes(section.id));
  const selected = useEditorUiStore((state) => state.selectedSectionId === section.id);
  const [renaming, setRenaming] = useState(false);
  const Form = SECTION_FORMS[section.type];
  const Icon = sectionIcon(section.type);
  const select = () => useEditorUiStore.getState().selectSection(section.id);

  return (
    <section
      data-section-id={section.id}
      data-section-type={section.type}
      onClick={select}
      className={cn('rounded-xl border bg-white dark:bg-zinc-900', selected ? 'border-vq-primary-border shadow-sm' : 'border-vq-line', !section.visible && 'opacity-60')}
    >
      <div className="flex items-center gap-1.5 px-3 py-2">
        <DragHandle label={t('editor.fields.reorderItem')} handle={handle} />
        <Icon className="size-4 text-zinc-500" />
        {renaming ? (
          <InlineTitle title={section.title} onCommit={(title) => updateSectionTitle(section.id, title)} onDone={() => setRenaming(false)} />
        ) : (
          <h3 className="min-w-0 flex-1 truncate text-sm font-semibold" onDoubleClick={() => section.type !== 'personal_info' && setRenaming(true)}>
            {section.title}
          </h3>
        )}
        <button
          type="button"
          className={iconButtonClass}
          aria-label={t('editorAiPolish')}
          title={t('editorAiPolish')}
          data-testid="section-ai-polish"
          onClick={() => useEditorUiStore.getState().openAiChat(t('editorAiPolishPrompt', { sectionTitle: section.title }))}
        >
          <Sparkles className="size-4" />
        </button>
        <button type="button" className={iconButtonClass} aria-label={t('editor.sections.toggleVisibility')} aria-pressed={!section.visible} onClick={() => toggleSectionVisibility(section.id)}>
          {section.visible ? <Eye className="size-4" /> : <EyeOff className="size-4" />}
        </button>
        <button type="button" className={iconButtonClass} aria-label={t('editor.sections.removeSection')} onClick={() => removeSection(section.id)}>
          <Trash2 className="size-4" />
        </button>
        <button
          type="button"
          className={iconButtonClass}
          aria-label={t(collapsed ? 'editor.sections.expandSection' : 'editor.sections.collapseSection')}
          aria-expanded={!collapsed}
          onClick={(event) => {
            event.stopPropagation();
            select();
            useEditorUiStore.getState().toggleSectionCollapsed(section.id);
          }}
        >
          {collapsed ? <ChevronRight className="size-4" /> : <ChevronDown className="size-4" />}
        </button>
      </div>
      {!collapsed && (
        <div className="border-t border-vq-line px-4 py-3">
          {Form ? <Form section={section} onUpdate={(patch) => updateSection(section.id, patch)} /> : <p className="text-sm text-zinc-500">Unknown section type: {section.type}</p>}
        </div>
      )}
    </section>
  );
}

function DraggedTitle({ sections }: { sections: ResumeSection[] }) {
  const [active, setActive] = useState<string | null>(null);
  useDndMonitor({ onDragStart: (event) => setActive(String(event.active.id)), onDragEnd: () => setActive(null), onDragCancel: () => setActive(null) });
  const section = sections.find((candidate) => candidate.id === active);
  return <DragOverlay>{section ? <div className="rounded-lg border border-vq-primary-border bg-white px-3 py-2 text-sm font-semibold shadow-lg dark:bg-zinc-900">{section.title}</div> : null}</DragOverlay>;
}

export function SectionList() {
  const sections = useCurrentResumeStore((state) => state.sections);
  const ids = sections.map((section) => section.id);
  return (
    <SortableArea items={sections} ids={ids} distance={8} onReorder={(list) => useCurrentResumeStore.getState().reorderSections(renumbered(list))}>
      <div className="flex flex-col gap-3" data-testid="section-list">
        {sections.map((section) => (
          <SortableRow key={section.id} id={section.id}>
            {(handle) => <SectionCard section={section} handle={handle} />}
          </SortableRow>
        ))}
      </div>
      <DraggedTitle sections={sections} />
    </SortableArea>
  );
}

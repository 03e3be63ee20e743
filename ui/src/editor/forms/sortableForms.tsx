// The two list forms whose entries are reordered by dragging: projects and skill categories.
import { useTranslation } from 'react-i18next';
import { itemList } from '../sectionContent';
import { AddButton, FieldGrid, ItemCard, TextField, textOf } from './fields';
import { itemKey, listEditor, type SectionFormProps } from './formTypes';
import { SortableMarkdownList, SortableStringList, StringListField } from './listFields';
import { MarkdownTextArea } from './MarkdownTextArea';
import { MonthPicker } from './MonthPicker';
import { DragHandle, SortableArea, SortableRow } from './sortable';

export function ProjectsForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  // Older writers stored the list inside an object; normalisation usually flattens it already.
  const list = listEditor({ ...section, content: { items: itemList(section.content.items) } }, 'items', onUpdate);
  const ids = list.items.map(itemKey);
  return (
    <div>
      <SortableArea items={list.items} ids={ids} distance={8} onReorder={list.send}>
        {list.items.map((item, index) => (
          <SortableRow key={ids[index]} id={ids[index]!}>
            {(handle) => (
              <ItemCard position={index + 1} onRemove={() => list.remove(index)} handle={<DragHandle label={t('editor.fields.reorderItem')} handle={handle} />}>
                <div className="flex flex-col gap-3">
                  <FieldGrid>
                    <TextField label={t('editor.fields.projectName')} value={item.name} onChange={(name) => list.change(index, { name })} />
                    <TextField label={t('editor.fields.website')} value={item.url} onChange={(url) => list.change(index, { url })} />
                    <MonthPicker label={t('editor.fields.startDate')} value={textOf(item.startDate)} onChange={(startDate) => list.change(index, { startDate })} />
                    <MonthPicker label={t('editor.fields.endDate')} value={textOf(item.endDate)} onChange={(endDate) => list.change(index, { endDate })} />
                  </FieldGrid>
                  <MarkdownTextArea label={t('editor.fields.description')} rows={3} expandedRows={8} value={textOf(item.description)} onChange={(description) => list.change(index, { description })} />
                  <SortableStringList label={t('editor.fields.technologies')} idPrefix={ids[index]!} value={item.technologies} onChange={(technologies) => list.change(index, { technologies })} />
                  <SortableMarkdownList label={t('editor.fields.highlights')} idPrefix={ids[index]!} value={item.highlights} onChange={(highlights) => list.change(index, { highlights })} />
                </div>
              </ItemCard>
            )}
          </SortableRow>
        ))}
      </SortableArea>
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ name: '', url: '', startDate: '', endDate: '', description: '', technologies: [], highlights: [] })} />
    </div>
  );
}

export function SkillsForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'categories', onUpdate);
  const ids = list.items.map(itemKey);
  return (
    <div>
      <SortableArea items={list.items} ids={ids} distance={8} onReorder={list.send}>
        {list.items.map((category, index) => (
          <SortableRow key={ids[index]} id={ids[index]!}>
            {(handle) => (
              <ItemCard position={index + 1} onRemove={() => list.remove(index)} handle={<DragHandle label={t('editor.fields.reorderItem')} handle={handle} />}>
                <div className="flex flex-col gap-3">
                  <TextField label={t('editor.fields.skillCategory')} value={category.name} onChange={(name) => list.change(index, { name })} />
                  <StringListField label={t('editor.fields.technologies')} value={category.skills} onChange={(skills) => list.change(index, { skills })} />
                </div>
              </ItemCard>
            )}
          </SortableRow>
        ))}
      </SortableArea>
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ name: '', skills: [] })} />
    </div>
  );
}

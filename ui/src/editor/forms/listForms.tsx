// The forms of the summary and of the list sections without drag ordering.
import { useTranslation } from 'react-i18next';
import { AddButton, FieldGrid, ItemCard, RemoveItemButton, TextField, textOf } from './fields';
import { itemKey, listEditor, type SectionFormProps } from './formTypes';
import { SortableMarkdownList, StringListField } from './listFields';
import { MarkdownTextArea } from './MarkdownTextArea';
import { isPresentMark, MonthPicker } from './MonthPicker';

export function SummaryForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  return <MarkdownTextArea label={t('editor.fields.description')} rows={6} value={textOf(section.content.text)} onChange={(text) => onUpdate({ text })} />;
}

export function WorkExperienceForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  return (
    <div>
      {list.items.map((item, index) => (
        <ItemCard key={itemKey(item, index)} position={index + 1} onRemove={() => list.remove(index)}>
          <div className="flex flex-col gap-3">
            <FieldGrid>
              <TextField label={t('editor.fields.company')} value={item.company} onChange={(company) => list.change(index, { company })} />
              <TextField label={t('editor.fields.position')} value={item.position} onChange={(position) => list.change(index, { position })} />
              <MonthPicker label={t('editor.fields.startDate')} value={textOf(item.startDate)} onChange={(startDate) => list.change(index, { startDate })} />
              {/* An open-ended job is the current one. */}
              <MonthPicker
                label={t('editor.fields.endDate')}
                value={textOf(item.endDate)}
                onChange={(endDate) => list.change(index, endDate === '' ? { endDate: null, current: true } : { endDate, current: false })}
                present={{ chosen: item.current === true || isPresentMark(item.endDate), choose: () => list.change(index, { endDate: null, current: true }) }}
              />
            </FieldGrid>
            <MarkdownTextArea label={t('editor.fields.description')} rows={3} expandedRows={8} value={textOf(item.description)} onChange={(description) => list.change(index, { description })} />
            <StringListField label={t('editor.fields.technologies')} value={item.technologies} onChange={(technologies) => list.change(index, { technologies })} />
            <SortableMarkdownList label={t('editor.fields.highlights')} idPrefix={itemKey(item, index)} value={item.highlights} onChange={(highlights) => list.change(index, { highlights })} />
          </div>
        </ItemCard>
      ))}
      <AddButton
        label={t('editor.fields.addItem')}
        onClick={() => list.add({ company: '', position: '', location: '', startDate: '', endDate: null, current: false, description: '', technologies: [], highlights: [] })}
      />
    </div>
  );
}

export function EducationForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  return (
    <div>
      {list.items.map((item, index) => (
        <ItemCard key={itemKey(item, index)} position={index + 1} onRemove={() => list.remove(index)}>
          <div className="flex flex-col gap-3">
            <FieldGrid>
              <TextField label={t('editor.fields.institution')} value={item.institution} onChange={(institution) => list.change(index, { institution })} />
              <TextField label={t('editor.fields.degree')} value={item.degree} onChange={(degree) => list.change(index, { degree })} />
              <TextField label={t('editor.fields.field')} value={item.field} onChange={(field) => list.change(index, { field })} />
              <TextField label={t('editor.fields.gpa')} value={item.gpa} onChange={(gpa) => list.change(index, { gpa })} />
              <MonthPicker label={t('editor.fields.startDate')} value={textOf(item.startDate)} onChange={(startDate) => list.change(index, { startDate })} />
              <MonthPicker label={t('editor.fields.endDate')} value={textOf(item.endDate)} onChange={(endDate) => list.change(index, { endDate })} />
            </FieldGrid>
            <SortableMarkdownList label={t('editor.fields.highlights')} idPrefix={itemKey(item, index)} value={item.highlights} onChange={(highlights) => list.change(index, { highlights })} />
          </div>
        </ItemCard>
      ))}
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ institution: '', degree: '', field: '', startDate: '', endDate: '', highlights: [] })} />
    </div>
  );
}

export function CertificationsForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  return (
    <div>
      {list.items.map((item, index) => (
        <ItemCard key={itemKey(item, index)} position={index + 1} onRemove={() => list.remove(index)}>
          <FieldGrid>
            <TextField label={t('editor.fields.certName')} value={item.name} onChange={(name) => list.change(index, { name })} />
            <TextField label={t('editor.fields.issuer')} value={item.issuer} onChange={(issuer) => list.change(index, { issuer })} />
            <TextField label={t('editor.fields.certDate')} value={item.date} onChange={(date) => list.change(index, { date })} />
          </FieldGrid>
        </ItemCard>
      ))}
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ name: '', issuer: '', date: '' })} />
    </div>
  );
}

export function LanguagesForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  return (
    <div>
      {list.items.map((item, index) => (
        <ItemCard key={itemKey(item, index)} position={index + 1}>
          <div className="flex flex-col gap-3">
            <FieldGrid>
              <TextField label={t('editor.fields.language')} value={item.language} onChange={(language) => list.change(index, { language })} />
              <div className="flex items-end gap-1">
                <TextField className="flex-1" label={t('editor.fields.proficiency')} value={item.proficiency} onChange={(proficiency) => list.change(index, { proficiency })} />
                <RemoveItemButton className="mb-0.5" onRemove={() => list.remove(index)} />
              </div>
            </FieldGrid>
            <TextField label={t('editor.fields.description')} value={item.description} onChange={(description) => list.change(index, { description })} />
          </div>
        </ItemCard>
      ))}
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ language: '', proficiency: '' })} />
    </div>
  );
}

export function CustomForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const list = listEditor(section, 'items', onUpdate);
  return (
    <div>
      {list.items.map((item, index) => (
        <ItemCard key={itemKey(item, index)} position={index + 1} onRemove={() => list.remove(index)}>
          <div className="flex flex-col gap-3">
            <FieldGrid>
              <TextField label="Title" value={item.title} onChange={(title) => list.change(index, { title })} />
              <TextField label="Date" value={item.date} onChange={(date) => list.change(index, { date })} />
            </FieldGrid>
            <MarkdownTextArea label={t('editor.fields.description')} rows={3} value={textOf(item.description)} onChange={(description) => list.change(index, { description })} />
          </div>
        </ItemCard>
      ))}
      <AddButton label={t('editor.fields.addItem')} onClick={() => list.add({ title: '', description: '' })} />
    </div>
  );
}

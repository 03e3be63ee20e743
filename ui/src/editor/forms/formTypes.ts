// What every section form receives, and the list editing the list forms share.
import type { ResumeSection } from '../../records/document';
import { makeClientId } from '../ids';
import { itemList, type Item } from '../sectionContent';

export interface SectionFormProps {
  section: ResumeSection;
  onUpdate(patch: Record<string, unknown>): void;
}

// Every list form sends the whole new list under its key.
export function listEditor(section: ResumeSection, key: 'items' | 'categories', onUpdate: SectionFormProps['onUpdate']) {
  const items = itemList(section.content[key]);
  const send = (list: Item[]) => onUpdate({ [key]: list });
  return {
    items,
    send,
    change: (index: number, patch: Item) => send(items.map((item, position) => (position === index ? { ...item, ...patch } : item))),
    remove: (index: number) => send(items.filter((_, position) => position !== index)),
    add: (fresh: Item) => send([...items, { id: makeClientId(), ...fresh }]),
  };
}

export function itemKey(item: Item, position: number): string {
  return typeof item.id === 'string' && item.id !== '' ? item.id : `position-${position}`;
}

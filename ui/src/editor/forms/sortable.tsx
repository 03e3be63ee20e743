// Drag-and-drop ordering shared by the editor's lists: a pointer drag starts after the given
// distance, and the keyboard can move entries too.
import {
  DndContext,
  KeyboardSensor,
  PointerSensor,
  closestCenter,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
  type DraggableAttributes,
  type DraggableSyntheticListeners,
} from '@dnd-kit/core';
import { SortableContext, arrayMove, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { GripVertical } from 'lucide-react';
import type { ReactNode } from 'react';
import { iconButtonClass } from './fields';

// Moves the dragged entry to the position of the one it was dropped on; a drop on itself or
// outside gives null.
export function movedList<T>(list: T[], ids: string[], activeId: string, overId: string | null): T[] | null {
  if (overId === null || activeId === overId) return null;
  const from = ids.indexOf(activeId);
  const to = ids.indexOf(overId);
  if (from < 0 || to < 0) return null;
  return arrayMove(list, from, to);
}

export function SortableArea<T>({
  items,
  ids,
  distance,
  onReorder,
  onDragStart,
  onDragEnd,
  children,
}: {
  items: T[];
  ids: string[];
  distance: number;
  onReorder(list: T[]): void;
  onDragStart?(id: string): void;
  onDragEnd?(): void;
  children: ReactNode;
}) {
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const end = (event: DragEndEvent) => {
    onDragEnd?.();
    const moved = movedList(items, ids, String(event.active.id), event.over ? String(event.over.id) : null);
    if (moved) onReorder(moved);
  };
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      onDragStart={(event: DragStartEvent) => onDragStart?.(String(event.active.id))}
      onDragEnd={end}
      onDragCancel={() => onDragEnd?.()}
    >
      <SortableContext items={ids} strategy={verticalListSortingStrategy}>
        {children}
      </SortableContext>
    </DndContext>
  );
}

export interface SortableHandleProps {
  attributes: DraggableAttributes;
  listeners: DraggableSyntheticListeners;
}

// A row of a list is its item itself (`as="li"`), so the list holds only items.
export function SortableRow({ id, as = 'div', children }: { id: string; as?: 'div' | 'li'; children(handle: SortableHandleProps, dragging: boolean): ReactNode }) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id });
  const Row = as;
  return (
    <Row ref={setNodeRef} style={{ transform: CSS.Transform.toString(transform), transition, opacity: isDragging ? 0.6 : 1 }}>
      {children({ attributes, listeners }, isDragging)}
    </Row>
  );
}

export function DragHandle({ label, handle }: { label: string; handle: SortableHandleProps }) {
  return (
    <button type="button" className={`${iconButtonClass} cursor-grab`} aria-label={label} title={label} {...handle.attributes} {...handle.listeners}>
      <GripVertical className="size-4" />
    </button>
  );
}

// Template designs are loaded when something first draws or prints them, so a screen brings in
// only the designs it shows. A hand-built design is its own module; the layout-engine members
// and the older designs (with the older classic that draws unknown ids) come as one group each.
import { useEffect, useSyncExternalStore } from 'react';
import { registerTemplateModule } from './registry';
import type { TemplateModule } from './types';

const handBuiltModules = import.meta.glob<Record<string, unknown>>([
  './modules/*.ts',
  '!./modules/*.test.ts',
  '!./modules/defineModule.ts',
  '!./modules/memberParts.ts',
  '!./modules/handBuiltModules.ts',
]);

const engineMemberIds: ReadonlySet<string> = new Set([
  'editorial', 'swiss-grid', 'mono', 'column-lite', 'banner', 'index', 'air', 'serif', 'block-color', 'flow', 'even', 'stackoverflow',
]);

const ENGINE_GROUP = 'engine';
const OLDER_GROUP = 'older';

function moduleFileOf(id: string): string {
  return `./modules/${id.replace(/-([a-z])/g, (_, letter: string) => letter.toUpperCase())}.ts`;
}

function groupOf(id: string): string {
  const file = moduleFileOf(id);
  if (file in handBuiltModules) return file;
  return engineMemberIds.has(id) ? ENGINE_GROUP : OLDER_GROUP;
}

function isTemplateModule(value: unknown): value is TemplateModule {
  const candidate = value as Partial<TemplateModule> | null;
  return typeof candidate === 'object' && candidate !== null && typeof candidate.id === 'string' && typeof candidate.buildHtml === 'function' && candidate.PreviewComponent !== undefined;
}

async function loadGroup(group: string): Promise<void> {
  if (group === ENGINE_GROUP) {
    const { layoutTemplateModules } = await import('./engine/members');
    for (const module of layoutTemplateModules) registerTemplateModule(module);
  } else if (group === OLDER_GROUP) {
    const [{ registerOlderClassic }] = await Promise.all([import('./legacy/olderClassic'), import('./legacy/olderPairs')]);
    registerOlderClassic();
  } else {
    const exports = await handBuiltModules[group]!();
    for (const value of Object.values(exports)) if (isTemplateModule(value)) registerTemplateModule(value);
  }
}

const loadedGroups = new Set<string>();
const pendingGroups = new Map<string, Promise<void>>();
let everythingLoaded = false;
let version = 0;
const listeners = new Set<() => void>();

function changed(): void {
  version += 1;
  for (const listener of listeners) listener();
}

export function isTemplateLoaded(id: string): boolean {
  return everythingLoaded || loadedGroups.has(groupOf(id));
}

// Resolves once the design of the id (or, for an id without one, the older classic) is
// registered; a failed load may be tried again.
export function loadTemplate(id: string): Promise<void> {
  if (isTemplateLoaded(id)) return Promise.resolve();
  const group = groupOf(id);
  let pending = pendingGroups.get(group);
  if (!pending) {
    pending = loadGroup(group).then(
      () => {
        loadedGroups.add(group);
        pendingGroups.delete(group);
        changed();
      },
      (error: unknown) => {
        pendingGroups.delete(group);
        throw error;
      },
    );
    pendingGroups.set(group, pending);
  }
  return pending;
}

// For the bundle of every design (tests and harness pages register them all at once).
export function markAllTemplatesLoaded(): void {
  everythingLoaded = true;
  changed();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Whether the id's design is ready to draw; starts loading it when it is not.
export function useTemplateLoaded(id: string): boolean {
  useSyncExternalStore(subscribe, () => version, () => version);
  const loaded = isTemplateLoaded(id);
  useEffect(() => {
    if (!loaded) loadTemplate(id).catch((error: unknown) => console.error(`Failed to load template ${id}:`, error));
  }, [id, loaded]);
  return loaded;
}

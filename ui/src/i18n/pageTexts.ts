// The texts the page starts with: the frame, the start page and every screen that shares their
// tables. The editor's AI texts and the job radar's load with their screens, before they draw.
import i18next, { type i18n } from 'i18next';
import { aiGenerationGroupsEn } from './aiGeneration.en';
import { aiGenerationGroupsZh } from './aiGeneration.zh';
import { aiTaskGroupsEn } from './aiTasks.en';
import { aiTaskGroupsZh } from './aiTasks.zh';
import { flatEn } from './flat.en';
import { flatZh } from './flat.zh';
import { galleryGroupsEn } from './gallery.en';
import { galleryGroupsZh } from './gallery.zh';
import { groupsEn } from './groups.en';
import { groupsZh } from './groups.zh';
import { jobsFlatEn, jobsGroupsEn } from './jobs.en';
import { jobsFlatZh, jobsGroupsZh } from './jobs.zh';
import { platformFlatEn, platformGroupsEn } from './platform.en';
import { platformFlatZh, platformGroupsZh } from './platform.zh';
import { resumeImportFlatEn, resumeImportGroupsEn } from './resumeImport.en';
import { resumeImportFlatZh, resumeImportGroupsZh } from './resumeImport.zh';
import { skillGroupsEn } from './skills.en';
import { skillGroupsZh } from './skills.zh';
import { viewFlatEn, viewGroupsEn } from './views.en';
import { viewFlatZh, viewGroupsZh } from './views.zh';
import type { TextTable } from './merge';
import { buildResources, createTextInstance, mergeAll, type ScreenTexts } from './textInstance';

// Each area of the interface keeps its texts in its own tables; later tables add to earlier ones.
const zhGroups: TextTable[] = [
  groupsZh,
  viewGroupsZh,
  galleryGroupsZh,
  skillGroupsZh,
  platformGroupsZh,
  aiTaskGroupsZh,
  aiGenerationGroupsZh,
  resumeImportGroupsZh,
  jobsGroupsZh,
];
const zhFlat: TextTable[] = [
  flatZh,
  viewFlatZh,
  platformFlatZh,
  resumeImportFlatZh,
  jobsFlatZh,
];
const enGroups: TextTable[] = [
  groupsEn,
  viewGroupsEn,
  galleryGroupsEn,
  skillGroupsEn,
  platformGroupsEn,
  aiTaskGroupsEn,
  aiGenerationGroupsEn,
  resumeImportGroupsEn,
  jobsGroupsEn,
];
const enFlat: TextTable[] = [
  flatEn,
  viewFlatEn,
  platformFlatEn,
  resumeImportFlatEn,
  jobsFlatEn,
];

export const startResources = buildResources({
  zh: { groups: mergeAll(zhGroups), flat: mergeAll(zhFlat) },
  en: { groups: mergeAll(enGroups), flat: mergeAll(enFlat) },
});

export type TextScreen = 'editor' | 'jobs';

const screenTexts: Record<TextScreen, () => Promise<ScreenTexts>> = {
  editor: () => import('./editorTexts').then((module) => module.editorTexts),
  jobs: () => import('./jobsRadarTexts').then((module) => module.jobsRadarTexts),
};

const loading = new WeakMap<i18n, Map<TextScreen, Promise<void>>>();

// Adds a screen's texts to the instance once; a route awaits it in its loader, so the screen
// never draws a key in place of its text.
export function loadScreenTexts(screen: TextScreen, instance: i18n = i18next): Promise<void> {
  const screens = loading.get(instance) ?? new Map<TextScreen, Promise<void>>();
  loading.set(instance, screens);
  let loaded = screens.get(screen);
  if (!loaded) {
    loaded = screenTexts[screen]().then((texts) => {
      for (const [language, tables] of Object.entries(texts)) {
        const current = instance.getResourceBundle(language, 'translation') as TextTable;
        instance.addResourceBundle(language, 'translation', mergeAll([current, ...tables]), false, true);
      }
    });
    loaded.catch(() => screens.delete(screen));
    screens.set(screen, loaded);
  }
  return loaded;
}

export function initStartTexts(): i18n {
  return createTextInstance(startResources, i18next);
}

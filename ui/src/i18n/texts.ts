// The one text instance of the page: Chinese first, English as the fallback, single-brace
// placeholders, values inserted unescaped (React escapes on output). A placeholder the call
// does not name stays as written; one it names with no value becomes empty.
import i18next, { type i18n, type Resource } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { aiChatGroupsEn } from './aiChat.en';
import { aiChatGroupsZh } from './aiChat.zh';
import { aiGenerationGroupsEn } from './aiGeneration.en';
import { aiGenerationGroupsZh } from './aiGeneration.zh';
import { aiTaskGroupsEn } from './aiTasks.en';
import { aiTaskGroupsZh } from './aiTasks.zh';
import { editorAiGroupsEn } from './editorAi.en';
import { editorAiGroupsZh } from './editorAi.zh';
import { flatEn } from './flat.en';
import { flatZh } from './flat.zh';
import { galleryGroupsEn } from './gallery.en';
import { galleryGroupsZh } from './gallery.zh';
import { groupsEn } from './groups.en';
import { groupsZh } from './groups.zh';
import { jobsFlatEn, jobsGroupsEn } from './jobs.en';
import { jobsFlatZh, jobsGroupsZh } from './jobs.zh';
import { jobsRadarGroupsEn } from './jobsRadar.en';
import { jobsRadarGroupsZh } from './jobsRadar.zh';
import { mergeTextTables, type TextTable } from './merge';
import { platformFlatEn, platformGroupsEn } from './platform.en';
import { platformFlatZh, platformGroupsZh } from './platform.zh';
import { resumeImportFlatEn, resumeImportGroupsEn } from './resumeImport.en';
import { resumeImportFlatZh, resumeImportGroupsZh } from './resumeImport.zh';
import { skillGroupsEn } from './skills.en';
import { skillGroupsZh } from './skills.zh';
import { viewFlatEn, viewGroupsEn } from './views.en';
import { viewFlatZh, viewGroupsZh } from './views.zh';

export interface LanguageTables {
  groups: TextTable;
  flat: TextTable;
}

export function buildResources(tables: Record<string, LanguageTables>): Resource {
  const resources: Resource = {};
  for (const [language, { groups, flat }] of Object.entries(tables)) {
    resources[language] = { translation: mergeTextTables(groups, flat) };
  }
  return resources;
}

// Each area of the interface keeps its texts in its own tables; later tables add to earlier ones.
const zhGroups: TextTable[] = [
  groupsZh,
  viewGroupsZh,
  galleryGroupsZh,
  skillGroupsZh,
  platformGroupsZh,
  aiChatGroupsZh,
  aiTaskGroupsZh,
  aiGenerationGroupsZh,
  resumeImportGroupsZh,
  jobsGroupsZh,
  jobsRadarGroupsZh,
  editorAiGroupsZh,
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
  aiChatGroupsEn,
  aiTaskGroupsEn,
  aiGenerationGroupsEn,
  resumeImportGroupsEn,
  jobsGroupsEn,
  jobsRadarGroupsEn,
  editorAiGroupsEn,
];
const enFlat: TextTable[] = [
  flatEn,
  viewFlatEn,
  platformFlatEn,
  resumeImportFlatEn,
  jobsFlatEn,
];

const mergeAll = (tables: TextTable[]): TextTable => tables.reduce((merged, table) => mergeTextTables(merged, table), {});

export const interfaceResources = buildResources({
  zh: { groups: mergeAll(zhGroups), flat: mergeAll(zhFlat) },
  en: { groups: mergeAll(enGroups), flat: mergeAll(enFlat) },
});

export function createTextInstance(resources: Resource, instance: i18n = i18next.createInstance()): i18n {
  instance.use(initReactI18next).init({
    resources,
    lng: 'zh',
    fallbackLng: 'en',
    ns: ['translation'],
    defaultNS: 'translation',
    initAsync: false,
    returnNull: false,
    interpolation: {
      escapeValue: false,
      prefix: '{',
      suffix: '}',
    },
  });
  return instance;
}

export function initInterfaceTexts(): i18n {
  return createTextInstance(interfaceResources, i18next);
}

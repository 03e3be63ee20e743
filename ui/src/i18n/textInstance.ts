// The one text instance of the page: Chinese first, English as the fallback, single-brace
// placeholders, values inserted unescaped (React escapes on output). A placeholder the call
// does not name stays as written; one it names with no value becomes empty.
import i18next, { type i18n, type Resource } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { mergeTextTables, type TextTable } from './merge';

export interface LanguageTables {
  groups: TextTable;
  flat: TextTable;
}

// A screen's own group tables by language, merged over the texts the page started with.
export type ScreenTexts = Record<string, TextTable[]>;

export const mergeAll = (tables: TextTable[]): TextTable => tables.reduce((merged, table) => mergeTextTables(merged, table), {});

export function buildResources(tables: Record<string, LanguageTables>): Resource {
  const resources: Resource = {};
  for (const [language, { groups, flat }] of Object.entries(tables)) {
    resources[language] = { translation: mergeTextTables(groups, flat) };
  }
  return resources;
}

export function withScreenTexts(resources: Resource, screens: ScreenTexts[]): Resource {
  const merged: Resource = {};
  for (const [language, { translation }] of Object.entries(resources)) {
    const tables = screens.flatMap((screen) => screen[language] ?? []);
    merged[language] = { translation: mergeAll([translation as TextTable, ...tables]) };
  }
  return merged;
}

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

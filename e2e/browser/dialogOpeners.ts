// The dialogs of the interface with the control that opens each, on the screen that holds it,
// for the sweeps that walk every dialog (the keyboard, the large-text fit).
import type { Locator, Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { posting } from './jobFixtures';
import { documentRecord, documentSummary } from './resumeFixtures';

// A posting the user pasted in English: any Chinese near it is the interface's.
const englishPosting = posting(1, { title: 'Data Analyst', company: 'Acme Inc.', city: 'Hangzhou', rawText: 'Build dashboards and report on sales every month. Requirements: SQL and Excel.' });
const summary = documentSummary('doc-1', 'Backend resume', Date.parse('2026-03-01T08:00:00Z'));
const record = documentRecord(summary, [{ id: 's-info', sectionType: 'personal_info', title: 'Personal', content: { fullName: 'Lin Wei' } }]);

export async function installDialogScreens(page: Page, size: { width: number; height: number }, look: { locale: string; theme: string } = { locale: 'en', theme: 'light' }) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: record },
      save_document: { resolve: null },
      jobs_list_library: { resolve: { items: [englishPosting], total: 1 } },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } },
    },
    settings: settingsDocument(look),
  });
  await page.setViewportSize(size);
}

export interface DialogOpener {
  name: string;
  route: string;
  ready: string;
  opener(page: Page): Locator;
}

const editorDialog = (testId: string): DialogOpener => ({ name: testId, route: '/editor/doc-1', ready: 'editor-page', opener: (page) => page.getByTestId(testId) });

export const dialogOpeners: DialogOpener[] = [
  ...['editor-export', 'editor-ai-jd-analysis', 'editor-ai-tailor', 'editor-ai-translate', 'editor-ai-cover-letter', 'editor-ai-grammar-check', 'editor-ai-settings'].map(editorDialog),
  { name: 'gallery preview', route: '/templates', ready: 'template-gallery', opener: (page) => page.locator('[data-testid="template-card"][data-template="classic"]').getByRole('button', { name: /^(Preview|预览)$/ }) },
  { name: 'about', route: '/dashboard', ready: 'about-button', opener: (page) => page.getByTestId('about-button') },
  { name: 'create', route: '/dashboard', ready: 'dashboard-create', opener: (page) => page.getByTestId('dashboard-create') },
  { name: 'generate', route: '/jobs?tab=library', ready: 'jobs-library-row', opener: (page) => page.getByTestId('jobs-library-row').first().getByRole('button', { name: /Generate|生成简历/ }) },
];

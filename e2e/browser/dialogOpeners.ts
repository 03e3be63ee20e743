// The dialogs and confirmations of the interface with the way each is opened, on the screen that
// holds it, for the sweeps that walk every dialog (the keyboard, the accessibility engine, the
// large-text fit). Which components are dialogs and which modules ask confirmations is read from
// the interface's sources (layerSources), so one added there and missing here fails the sweep.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { expect, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument, type Answer, type KeyedAnswers } from './bridgeDouble';
import { posting } from './jobFixtures';
import { accountSnapshot, announcementsReply, ledgerPage, recoveryStatus, updateCheck } from './platformReplies';
import { documentRecord, documentSummary } from './resumeFixtures';
import { imported } from './skillFixtures';

// A posting the user pasted in English: any Chinese near it is the interface's.
const englishPosting = posting(1, { title: 'Data Analyst', company: 'Acme Inc.', city: 'Hangzhou', rawText: 'Build dashboards and report on sales every month. Requirements: SQL and Excel.' });
const summary = documentSummary('doc-1', 'Backend resume', Date.parse('2026-03-01T08:00:00Z'));
const record = documentRecord(summary, [{ id: 's-info', sectionType: 'personal_info', title: 'Personal', content: { fullName: 'Lin Wei' } }]);
// A pasted text whose posting the library already holds with another text: adding it asks first.
const pastedText = 'Responsibilities: build the sales dashboards and report every month. Requirements: SQL, Excel and two years of analysis.';

// What a screen's host answers beside the common ones, for dialogs that need a record of their own.
export interface ScreenAnswers {
  answers?: Record<string, Answer>;
  keyed?: Record<string, KeyedAnswers>;
}

export async function installDialogScreens(page: Page, size: { width: number; height: number }, look: { locale: string; theme: string } = { locale: 'en', theme: 'light' }, screen: ScreenAnswers = {}) {
  await installBridgeDouble(page, {
    keyed: screen.keyed,
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: record },
      save_document: { resolve: null },
      jobs_list_library: { resolve: { items: [englishPosting], total: 1 } },
      jobs_get_job: { resolve: { ...englishPosting, rawText: 'An older text of the same posting, long enough to count as one.' } },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } },
      ...screen.answers,
    },
    settings: settingsDocument(look),
  });
  await page.setViewportSize(size);
}

export interface DialogOpener {
  name: string;
  // The sources (under ui/src) of the dialog or of the module asking the confirmation.
  components: string[];
  route: string;
  ready: string;
  role: 'dialog' | 'alertdialog';
  // The host records its screen needs (an account, an offered update); dialogs with some get a
  // page of their own.
  screen?: ScreenAnswers;
  // Opens it from the keyboard; the control the focus must return to when it closes.
  open(page: Page): Promise<Locator>;
}

// A stored career profile with something in it.
const storedProfile: ScreenAnswers = {
  answers: { get_career_profile: { resolve: { version: 1, basics: { fullName: 'Lin Wei' }, modules: [{ id: 'm1', kind: 'skills', title: 'Skills', text: 'SQL', items: [] }], updatedAtEpochMs: 1 } } },
};
// A one-pixel picture, which the masking of personal data cannot reach.
const picture = { name: 'photo.png', mimeType: 'image/png', buffer: Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64') };

// A name in either language of the interface.
const named = (english: string, chinese: string) => new RegExp(`^(${english}|${chinese})$`);

const pressEnterOn = (find: (page: Page) => Locator) => async (page: Page) => {
  const opener = find(page);
  await opener.focus();
  await page.keyboard.press('Enter');
  return opener;
};

const confirmation = (name: string, component: string, route: string, ready: string, find: (page: Page) => Locator, screen?: ScreenAnswers): DialogOpener => ({
  name,
  components: [component],
  route,
  ready,
  role: 'alertdialog',
  screen,
  open: pressEnterOn(find),
});
const dialog = (name: string, components: string[], route: string, ready: string, find: (page: Page) => Locator): DialogOpener => ({ name, components, route, ready, role: 'dialog', open: pressEnterOn(find) });
const editorDialog = (testId: string, component: string, shell = 'editor/ai/AiDialogShell.tsx'): DialogOpener =>
  dialog(testId, [component, shell], '/editor/doc-1', 'editor-page', (page) => page.getByTestId(testId));

export const dialogOpeners: DialogOpener[] = [
  editorDialog('editor-export', 'export/ExportDialog.tsx', 'export/ExportDialog.tsx'),
  editorDialog('editor-ai-jd-analysis', 'editor/ai/JdAnalysisDialog.tsx'),
  editorDialog('editor-ai-tailor', 'editor/ai/TailorDialog.tsx'),
  editorDialog('editor-ai-translate', 'editor/ai/TranslateDialog.tsx'),
  editorDialog('editor-ai-cover-letter', 'editor/ai/CoverLetterDialog.tsx'),
  editorDialog('editor-ai-grammar-check', 'editor/ai/GrammarCheckDialog.tsx'),
  editorDialog('editor-ai-settings', 'views/settings/SettingsDialog.tsx', 'views/settings/SettingsDialog.tsx'),
  dialog('gallery preview', ['views/gallery/TemplateGalleryPage.tsx'], '/templates', 'template-gallery', (page) =>
    page.locator('[data-testid="template-card"][data-template="classic"]').getByRole('button', { name: named('Preview', '预览') }),
  ),
  dialog('about', ['frame/chrome/AboutDialog.tsx'], '/dashboard', 'about-button', (page) => page.getByTestId('about-button')),
  dialog('create', ['views/dashboard/create/CreateResumeDialog.tsx', 'views/dashboard/create/DialogFrame.tsx'], '/dashboard', 'dashboard-create', (page) => page.getByTestId('dashboard-create')),
  dialog('import', ['views/dashboard/create/ImportResumeDialog.tsx'], '/dashboard', 'dashboard-create', (page) =>
    page.getByTestId('dashboard-page').getByRole('button', { name: new RegExp('^(Import Resume|导入简历)') }).first(),
  ),
  dialog('generate', ['ai/tasks/AiGenerateDialog.tsx'], '/jobs?tab=library', 'jobs-library-row', (page) => page.getByTestId('jobs-library-row').first().getByRole('button', { name: /Generate|生成简历/ })),
  dialog('skill import', ['skills/SkillImportDialog.tsx'], '/skills', 'skills-page', (page) => page.getByTestId('skills-page').getByRole('button', { name: named('Import Skill', '导入 Skill') }).first()),
  {
    name: 'resume deletion',
    components: ['views/dashboard/useDashboard.ts'],
    route: '/dashboard',
    ready: 'resume-card',
    role: 'alertdialog',
    open: async (page) => {
      const more = page.getByTestId('resume-card').first().getByRole('button', { name: named('More', '更多') });
      await more.focus();
      await page.keyboard.press('Enter');
      await page.keyboard.press('End');
      await page.keyboard.press('Enter');
      return more;
    },
  },
  {
    name: 'posting deletion',
    components: ['jobs/views/JobsPage.tsx'],
    route: '/jobs?tab=library',
    ready: 'jobs-library-row',
    role: 'alertdialog',
    open: pressEnterOn((page) => page.getByTestId('jobs-library-row').first().getByRole('button', { name: named('Delete job', '删除岗位') })),
  },
  {
    name: 'posting replacement',
    components: ['jobs/views/PasteTab.tsx'],
    route: '/jobs',
    ready: 'jobs-tabs-view',
    role: 'alertdialog',
    open: async (page) => {
      await page.getByRole('tab', { name: named('Paste', '手动粘贴') }).click();
      await page.getByTestId('jobs-paste').locator('textarea').fill(pastedText);
      return pressEnterOn((each) => each.getByRole('button', { name: named('Add to library', '收进岗位库') }))(page);
    },
  },
  {
    name: 'credit history',
    components: ['views/settings/account/LedgerDialog.tsx'],
    route: '/settings',
    ready: 'account-overview',
    role: 'dialog',
    screen: {
      answers: { platform_account: { resolve: accountSnapshot() }, get_device_recovery_status: { resolve: recoveryStatus('current', []) } },
      keyed: { platform_ledger: { arg: 'page', answers: { '1': { resolve: ledgerPage(1, 20, 45) }, '2': { resolve: ledgerPage(21, 20, 45) }, '3': { resolve: ledgerPage(41, 5, 45) } } } },
    },
    open: pressEnterOn((page) => page.getByRole('button', { name: named('Credit history', '积分明细') })),
  },
  {
    // The offered update opens its dialog by itself; once put off, the badge opens it again.
    name: 'update',
    components: ['update/UpdateDialog.tsx'],
    route: '/dashboard',
    ready: 'update-dialog',
    role: 'dialog',
    screen: { answers: { check_for_app_update: { resolve: updateCheck() } } },
    open: async (page) => {
      await page.keyboard.press('Escape');
      await expect(page.getByTestId('update-dialog')).toHaveCount(0);
      return pressEnterOn((each) => each.getByTestId('update-badge'))(page);
    },
  },
  {
    // The history of announcements opens from the about dialog, which gives way to it.
    name: 'announcement history',
    components: ['announcements/AnnouncementDialog.tsx'],
    route: '/dashboard',
    ready: 'about-button',
    role: 'dialog',
    screen: {
      keyed: {
        platform_announcements: {
          arg: 'history',
          answers: {
            false: { resolve: announcementsReply([]) },
            true: { resolve: announcementsReply([{ id: 1, priority: 0, showOnce: false, title: 'New templates', body: 'Two new templates.', startsAt: '2026-03-01T08:00:00Z' }]) },
          },
        },
      },
    },
    open: async (page) => {
      const about = await pressEnterOn((each) => each.getByTestId('about-button'))(page);
      await pressEnterOn((each) => each.getByTestId('about-dialog').getByRole('button', { name: named('View announcements', '查看公告') }))(page);
      return about;
    },
  },
  confirmation('skill deletion', 'skills/SkillDetailPanel.tsx', '/skills', 'skill-detail', (page) => page.getByTestId('skill-detail').getByRole('button', { name: named('Delete', '删除') }), {
    answers: { list_skills: { resolve: [imported('coach', 'Interview coach')] } },
  }),
  {
    name: 'posting text replacement',
    components: ['jobs/views/JobDetailView.tsx'],
    route: '/jobs?tab=library',
    ready: 'jobs-library-row',
    role: 'alertdialog',
    open: async (page) => {
      await page.getByTestId('jobs-library-row').first().click();
      const text = page.getByTestId('job-detail-text');
      await text.getByRole('button', { name: named('Paste posting text', '粘贴正文') }).click();
      await text.locator('textarea').fill(pastedText);
      return pressEnterOn((each) => each.getByTestId('job-detail-text').getByRole('button', { name: named('Save text', '保存正文') }))(page);
    },
  },
  confirmation('profile clearing', 'views/profile/CareerProfilePage.tsx', '/profile', 'profile-page', (page) => page.getByRole('button', { name: named('Clear profile', '清空资料库') }), storedProfile),
  {
    // A picture cannot be masked: with masking on, the import asks before it leaves.
    name: 'picture import into the profile',
    components: ['views/profile/useProfileImport.ts'],
    route: '/profile',
    ready: 'profile-import',
    role: 'alertdialog',
    screen: storedProfile,
    open: async (page) => {
      // The button waits for the stored profile; the file is chosen as its chooser would give it.
      const opener = page.getByTestId('profile-import');
      await expect(opener).toBeEnabled();
      await opener.focus();
      await page.getByTestId('profile-import-input').setInputFiles(picture);
      return opener;
    },
  },
  {
    // Asked over the create dialog, which stays open after it: a page of its own.
    name: 'picture import on the dashboard',
    components: ['views/dashboard/create/fileImport.ts'],
    route: '/dashboard',
    ready: 'dashboard-create',
    role: 'alertdialog',
    screen: {},
    open: async (page) => {
      await page.getByTestId('dashboard-create').click();
      await page.getByRole('dialog').getByRole('tab', { name: named('From File', '从文件导入') }).click();
      await page.getByTestId('resume-file-input').setInputFiles(picture);
      return pressEnterOn((each) => each.getByTestId('create-resume-import'))(page);
    },
  },
  confirmation('batch resume deletion', 'views/batch/BatchGeneratePage.tsx', '/batch-generate', 'batch-document', (page) => page.getByTestId('batch-document').first().getByRole('button', { name: named('Delete', '删除') }), {
    answers: { get_career_profile: { resolve: null } },
  }),
];

// The pages the sweeps open: one a route for the dialogs the common answers serve, and one for
// each dialog with answers of its own (an offered update would open over every other dialog).
export interface DialogScreen {
  name: string;
  route: string;
  screen: ScreenAnswers;
  openers: DialogOpener[];
}

export function dialogScreens(): DialogScreen[] {
  const routes = [...new Set(dialogOpeners.filter((opener) => !opener.screen).map((opener) => opener.route))];
  return [
    ...routes.map((route) => ({ name: route, route, screen: {}, openers: dialogOpeners.filter((opener) => !opener.screen && opener.route === route) })),
    ...dialogOpeners.filter((opener) => opener.screen).map((opener) => ({ name: `${opener.route} (${opener.name})`, route: opener.route, screen: opener.screen ?? {}, openers: [opener] })),
  ];
}

// The modules that draw a dialog or ask a confirmation, read from the interface's sources: a
// dialog renders one of the dialog surfaces, a confirmation comes from the confirm hook.
export function layerSources(): string[] {
  const root = resolve('src');
  const surfaces = /<(ModalSurface|ModalDialog|DialogFrame|AiDialogShell)\b|useConfirm\(\)/;
  const own = new Set(['components/ModalSurface.tsx', 'components/ModalDialog.tsx', 'components/confirm/ConfirmProvider.tsx']);
  return readdirSync(root, { recursive: true, encoding: 'utf8' })
    .filter((path) => /\.tsx?$/.test(path) && !/\.test\.tsx?$/.test(path) && !own.has(path))
    .filter((path) => surfaces.test(readFileSync(join(root, path), 'utf8')));
}

// Opens the dialog from its screen, waits for it and gives it with its opener.
export async function openDialog(page: Page, opener: DialogOpener): Promise<{ layer: Locator; returnTo: Locator }> {
  await expect(page.getByTestId(opener.ready).first()).toBeVisible();
  const returnTo = await opener.open(page);
  const layer = page.getByRole(opener.role);
  await expect(layer).toBeVisible();
  return { layer, returnTo };
}

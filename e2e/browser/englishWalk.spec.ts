// The interface in English, walked route by route: no Chinese character shows in the texts,
// tooltips, labels or placeholders a user meets. The only Chinese allowed is the name of the
// Chinese language itself on the switch to it.
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost } from './hostRelay';
import { posting } from './jobFixtures';
import { documentRecord, documentSummary } from './resumeFixtures';

const routes = ['/dashboard', '/jobs', '/skills', '/templates', '/profile', '/privacy', '/settings', '/batch-generate'];

// A stored posting the user pasted in English: its own words are English, so any Chinese on its
// row is the interface's.
const englishPosting = posting(1, {
  title: 'Data Analyst',
  company: 'Acme Inc.',
  city: 'Hangzhou',
  rawText: 'Responsibilities: build dashboards and report on sales every month. Requirements: SQL and Excel.',
});

// Every text a user can read on the page: the visible text and the words of tooltips,
// accessible names and placeholders.
async function chineseOnPage(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const allowed = ['中文'];
    const texts = [document.body.innerText];
    for (const element of Array.from(document.querySelectorAll('[title], [aria-label], [placeholder]'))) {
      for (const name of ['title', 'aria-label', 'placeholder']) texts.push(element.getAttribute(name) ?? '');
    }
    return texts
      .flatMap((text) => text.split('\n'))
      .map((line) => allowed.reduce((rest, word) => rest.split(word).join(''), line).trim())
      .filter((line) => /[\u3400-\u9fff]/.test(line));
  });
}

test('every route of the English interface reads in English', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      jobs_list_library: { resolve: { items: [englishPosting], total: 1 } },
      jobs_get_job: { resolve: englishPosting },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } },
    },
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  const found: Record<string, string[]> = {};
  for (const route of routes) {
    await page.goto(route);
    await expect(page.locator('html')).toHaveAttribute('lang', 'en');
    await page.waitForLoadState('networkidle');
    const chinese = await chineseOnPage(page);
    if (chinese.length > 0) found[route] = chinese;
  }
  // The jobs page's other tabs, each with what it shows.
  await page.goto('/jobs');
  for (const tab of ['Paste', 'Library']) {
    await page.getByRole('tab', { name: new RegExp(tab) }).click();
    const chinese = await chineseOnPage(page);
    if (chinese.length > 0) found[`jobs ${tab}`] = chinese;
  }
  // The Paste tab's refusals, worded by the jobs engine: a link that is no public page, and a
  // paste that is no posting.
  await page.getByRole('tab', { name: /Paste/ }).click();
  const paste = page.getByTestId('jobs-paste');
  await paste.getByRole('textbox', { name: /job detail URL/ }).fill('http://192.168.1.5/job/1');
  await paste.getByRole('button', { name: 'Fetch text' }).click();
  await expect(paste.getByRole('alert')).toBeVisible();
  const linkRefusal = await chineseOnPage(page);
  if (linkRefusal.length > 0) found['paste link refusal'] = linkRefusal;
  await paste.getByRole('textbox', { name: /Paste the full job posting/ }).fill('Some words about my weekend, long enough to pass the length check, but no posting at all.');
  const refusal = await paste.getByRole('alert').textContent();
  await paste.getByRole('button', { name: 'Add to library' }).click();
  await expect.poll(() => paste.getByRole('alert').textContent()).not.toBe(refusal);
  const pasteWarning = await chineseOnPage(page);
  if (pasteWarning.length > 0) found['paste warning'] = pasteWarning;
  await page.getByRole('tab', { name: /Library/ }).click();
  // The AI generation dialog of a stored posting.
  await page.getByTestId('jobs-library-row').first().getByRole('button', { name: /Generate/ }).click();
  await expect(page.getByTestId('ai-generate-dialog')).toBeVisible();
  const generate = await chineseOnPage(page);
  if (generate.length > 0) found['AI generate dialog'] = generate;
  await page.goto('/dashboard');
  await page.getByTestId('about-button').click();
  await expect(page.getByTestId('about-dialog')).toBeVisible();
  const about = await chineseOnPage(page);
  if (about.length > 0) found['about dialog'] = about;
  await page.getByTestId('about-dialog').getByRole('button', { name: 'Close' }).first().click();
  await page.getByTestId('dashboard-create').click();
  const chinese = await chineseOnPage(page);
  if (chinese.length > 0) found['create dialog'] = chinese;
  expect(found).toEqual({});
});

test('a resume made in the English interface opens in an English editor', async ({ page }) => {
  const host = hostWorkspace();
  await relayToHost(page, host);
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap } },
    relayed: ['list_documents', 'get_document', 'create_document', 'save_document', 'get_career_profile'],
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto('/dashboard');
  await page.getByTestId('dashboard-create').click();
  await page.getByRole('dialog', { name: 'New Resume' }).getByTestId('create-resume-submit').click();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  // Each section's form in turn, whether the editor keeps one open or several.
  const found = new Set(await chineseOnPage(page));
  const sections = await page.locator('[data-section-id]').count();
  for (let index = 0; index < sections; index += 1) {
    const toggle = page.locator('[data-section-id]').nth(index).getByRole('button', { name: 'Expand section' });
    if ((await toggle.count()) === 0) continue;
    await toggle.click();
    for (const line of await chineseOnPage(page)) found.add(line);
  }
  await expect(page.getByTestId('markdown-field').first()).toBeAttached();
  // The editor's export and AI settings dialogs.
  await page.getByTestId('editor-export').click();
  await expect(page.getByRole('dialog')).toBeVisible();
  for (const line of await chineseOnPage(page)) found.add(`export: ${line}`);
  await page.getByRole('dialog').getByRole('button', { name: 'Close' }).first().click();
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await page.getByTestId('editor-ai-settings').click();
  await expect(page.getByRole('dialog')).toBeVisible();
  for (const line of await chineseOnPage(page)) found.add(`AI settings: ${line}`);
  expect([...found]).toEqual([]);
});

const tinyPng = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');

// Chinese characters and full-width punctuation in what the user reads.
async function notEnglish(page: Page): Promise<string[]> {
  const lines = await chineseOnPage(page);
  const wide = await page.evaluate(() => document.body.innerText.split('\n').filter((line) => /[\u3000-\u303f\uff00-\uffef]/.test(line)));
  return [...lines, ...wide.map((line) => `full-width: ${line}`)];
}

test('every confirmation of the English interface asks in English', async ({ page }) => {
  const summary = documentSummary('doc-1', 'Backend resume', Date.now() - 60_000);
  const mine = { id: 'mine', name: 'Mine', description: '', version: '1.0.0', author: null, source: 'imported', icon: null, tags: [], capabilities: [], references: [], requiredContext: [], variables: [], enabled: true, createdAtEpochMs: 1, updatedAtEpochMs: 1 };
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: documentRecord(summary, []) },
      get_career_profile: { resolve: { version: 1, basics: { fullName: 'Lin Wei' }, modules: [], updatedAtEpochMs: 1 } },
      jobs_list_library: { resolve: { items: [englishPosting], total: 1 } },
      list_skills: { resolve: [mine] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } },
    },
    settings: settingsDocument({ locale: 'en', privacy: { maskEnabled: true } }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  const found: Record<string, string[]> = {};
  const asked = async (name: string, ask: () => Promise<void>) => {
    await ask();
    const question = page.getByRole('alertdialog');
    await expect(question).toBeVisible();
    const lines = await notEnglish(page);
    if (lines.length > 0) found[name] = lines;
    await question.getByRole('button', { name: 'Cancel' }).click();
    await expect(question).toHaveCount(0);
  };
  await page.goto('/dashboard');
  await asked('dashboard delete', async () => {
    const card = page.getByTestId('resume-card').first();
    await card.hover();
    await card.getByRole('button', { name: 'More' }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
  });
  await page.getByTestId('dashboard-create').click();
  const create = page.getByRole('dialog', { name: 'New Resume' });
  await create.getByRole('tab', { name: 'From File' }).click();
  await create.getByTestId('resume-file-input').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: tinyPng });
  await asked('picture import on the dashboard', () => create.getByTestId('create-resume-import').click());
  await page.goto('/profile');
  await asked('picture import into the profile', () => page.getByTestId('profile-import-input').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: tinyPng }));
  await asked('profile clear', () => page.getByRole('button', { name: 'Clear profile' }).click());
  await page.goto('/skills');
  await asked('skill delete', async () => {
    await page.getByTestId('skill-card-mine').click();
    await page.getByTestId('skill-detail').getByRole('button', { name: 'Delete' }).click();
  });
  await page.goto('/jobs?tab=library');
  await asked('job delete', () => page.getByTestId('jobs-library-row').first().getByRole('button', { name: 'Delete job' }).click());
  await asked('jobs batch delete', async () => {
    await page.getByRole('checkbox', { name: /Data Analyst/ }).check();
    await page.getByTestId('jobs-selection-bar').getByRole('button', { name: /Delete/ }).click();
  });
  await page.goto('/batch-generate');
  await asked('batch delete', () => page.getByRole('button', { name: 'Delete' }).first().click());
  expect(found).toEqual({});
});

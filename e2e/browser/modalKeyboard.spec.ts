// Every modal dialog by keyboard alone, in the English interface: opened with Enter on its
// control, the focus is inside, Tab and Shift+Tab never leave it, Escape closes it and the focus
// is back on the control. Each reads in English, without full-width punctuation.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { posting } from './jobFixtures';
import { documentRecord, documentSummary } from './resumeFixtures';

// A posting the user pasted in English: any Chinese near it is the interface's.
const englishPosting = posting(1, { title: 'Data Analyst', company: 'Acme Inc.', city: 'Hangzhou', rawText: 'Build dashboards and report on sales every month. Requirements: SQL and Excel.' });
const summary = documentSummary('doc-1', 'Backend resume', Date.parse('2026-03-01T08:00:00Z'));
const record = documentRecord(summary, [{ id: 's-info', sectionType: 'personal_info', title: 'Personal', content: { fullName: 'Lin Wei' } }]);

async function open(page: Page, route: string) {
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
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(route);
}

// The lines of the dialog's texts, names and placeholders that hold Chinese or full-width marks.
// Resume pages drawn inside (a template's sample) are the resume's, and the languages offered
// are named in their own words.
const notEnglish = (dialog: Locator) =>
  dialog.evaluate((element) => {
    const resumeLines = new Set(Array.from(element.querySelectorAll<HTMLElement>('[data-theme-scope]')).flatMap((page) => page.innerText.split('\n')));
    const texts = [(element as HTMLElement).innerText];
    for (const named of Array.from(element.querySelectorAll('[title], [aria-label], [placeholder]'))) {
      for (const name of ['title', 'aria-label', 'placeholder']) texts.push(named.getAttribute(name) ?? '');
    }
    const endonyms = ['中文', '日本語', '한국어'];
    return texts
      .flatMap((text) => text.split('\n'))
      .filter((line) => !resumeLines.has(line))
      .filter((line) => /[\u3400-\u9fff\u3000-\u303f\uff00-\uffef]/.test(endonyms.reduce((rest, word) => rest.split(word).join(''), line)));
  });

const focusInside = (dialog: Locator) => dialog.evaluate((element) => element.contains(document.activeElement));

async function walkByKeyboard(page: Page, opener: Locator) {
  await opener.focus();
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog');
  await expect(dialog).toBeVisible();
  await expect.poll(() => focusInside(dialog)).toBe(true);
  expect(await notEnglish(dialog)).toEqual([]);
  const outside: number[] = [];
  for (let press = 0; press < 30; press += 1) {
    await page.keyboard.press(press < 20 ? 'Tab' : 'Shift+Tab');
    if (!(await focusInside(dialog))) outside.push(press);
  }
  expect(outside).toEqual([]);
  await page.keyboard.press('Escape');
  await expect(dialog).toHaveCount(0);
  await expect(opener).toBeFocused();
}

const editorDialogs = ['editor-export', 'editor-ai-jd-analysis', 'editor-ai-tailor', 'editor-ai-translate', 'editor-ai-cover-letter', 'editor-ai-grammar-check', 'editor-ai-settings'];

test('the editor\'s export and AI dialogs keep the keyboard inside and give it back', async ({ page }) => {
  await open(page, '/editor/doc-1');
  await expect(page.getByTestId('editor-page')).toBeVisible();
  for (const testId of editorDialogs) {
    await test.step(testId, () => walkByKeyboard(page, page.getByTestId(testId)));
  }
});

test('the gallery preview, the about, create and generate dialogs keep the keyboard inside and give it back', async ({ page }) => {
  await open(page, '/templates');
  await test.step('gallery preview', () => walkByKeyboard(page, page.locator('[data-testid="template-card"][data-template="classic"]').getByRole('button', { name: 'Preview' })));
  await page.goto('/dashboard');
  await test.step('about', () => walkByKeyboard(page, page.getByTestId('about-button')));
  await test.step('create', () => walkByKeyboard(page, page.getByTestId('dashboard-create')));
  await page.goto('/jobs?tab=library');
  await test.step('generate', () => walkByKeyboard(page, page.getByTestId('jobs-library-row').first().getByRole('button', { name: /Generate/ })));
});

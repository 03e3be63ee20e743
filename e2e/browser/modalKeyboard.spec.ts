// Every modal dialog and confirmation by keyboard alone, in both languages and both themes:
// opened from the keyboard, the focus is inside, Tab and Shift+Tab never leave it, Escape closes
// it and the focus is back on the control that opened it. In English each reads in English,
// without full-width punctuation.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { dialogOpeners, dialogScreens, installDialogScreens, layerSources, openDialog, type DialogOpener } from './dialogOpeners';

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

async function walkByKeyboard(page: Page, opener: DialogOpener, locale: string) {
  const { layer, returnTo } = await openDialog(page, opener);
  await expect.poll(() => focusInside(layer)).toBe(true);
  if (locale === 'en') expect(await notEnglish(layer)).toEqual([]);
  const outside: number[] = [];
  for (let press = 0; press < 30; press += 1) {
    await page.keyboard.press(press < 20 ? 'Tab' : 'Shift+Tab');
    if (!(await focusInside(layer))) outside.push(press);
  }
  expect(outside).toEqual([]);
  await page.keyboard.press('Escape');
  await expect(layer).toHaveCount(0);
  await expect(returnTo).toBeFocused();
}

test('every dialog and confirmation of the sources is walked', () => {
  const walked = new Set(dialogOpeners.flatMap((opener) => opener.components));
  const sources = layerSources();
  expect(sources.length).toBeGreaterThan(10);
  expect(sources.filter((source) => !walked.has(source))).toEqual([]);
  expect([...walked].filter((source) => !sources.includes(source))).toEqual([]);
});

// One test a screen and look, each walking the dialogs of that screen in order.
for (const locale of ['en', 'zh']) {
  for (const theme of ['light', 'dark']) {
    for (const screen of dialogScreens()) {
      test(`the dialogs of ${screen.name} keep the keyboard inside and give it back in ${locale}, ${theme}`, async ({ page }) => {
        await installDialogScreens(page, { width: 1400, height: 900 }, { locale, theme }, screen.screen);
        await page.goto(screen.route);
        for (const opener of screen.openers) {
          await test.step(opener.name, () => walkByKeyboard(page, opener, locale));
        }
      });
    }
  }
}

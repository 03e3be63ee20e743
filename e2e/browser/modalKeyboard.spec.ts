// Every modal dialog by keyboard alone, in the English interface: opened with Enter on its
// control, the focus is inside, Tab and Shift+Tab never leave it, Escape closes it and the focus
// is back on the control. Each reads in English, without full-width punctuation.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { dialogOpeners, installDialogScreens } from './dialogOpeners';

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

// One test a screen, each walking the dialogs of that screen in order.
const routes = [...new Set(dialogOpeners.map((dialog) => dialog.route))];

for (const route of routes) {
  test(`the dialogs of ${route} keep the keyboard inside and give it back`, async ({ page }) => {
    await installDialogScreens(page, { width: 1400, height: 900 });
    await page.goto(route);
    for (const dialog of dialogOpeners.filter((each) => each.route === route)) {
      await expect(page.getByTestId(dialog.ready).first()).toBeVisible();
      await test.step(dialog.name, () => walkByKeyboard(page, dialog.opener(page)));
    }
  });
}

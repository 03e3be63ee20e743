// Every dialog at twice the text size in the window at its smallest (1200 by 760): each of its
// buttons can be scrolled to and pressed, so Close, Cancel and the dialog's own action stay in
// reach however tall the dialog grows.
import { expect, test } from '@playwright/test';
import { dialogOpeners, installDialogScreens, openDialog } from './dialogOpeners';

for (const dialog of dialogOpeners) {
  test(`the ${dialog.name} dialog keeps its buttons in reach at 200 % text`, async ({ page }) => {
    await installDialogScreens(page, { width: 1200, height: 760 }, undefined, dialog.screen);
    await page.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => (document.documentElement.style.fontSize = '200%'));
    });
    await page.goto(dialog.route);
    const { layer: shown } = await openDialog(page, dialog);
    // A button is in reach when, scrolled to, it is the element drawn at its own centre.
    const outOfReach = await shown.evaluate((element) =>
      Array.from(element.querySelectorAll<HTMLElement>('button'))
        .filter((button) => button.getClientRects().length > 0)
        .filter((button) => {
          button.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          const box = button.getBoundingClientRect();
          const x = box.left + box.width / 2;
          const y = box.top + box.height / 2;
          const hit = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight ? document.elementFromPoint(x, y) : null;
          return !(hit && button.contains(hit));
        })
        .map((button) => button.getAttribute('aria-label') || button.innerText.trim()),
    );
    expect(outOfReach).toEqual([]);
  });
}

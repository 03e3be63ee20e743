// Every screen of the route tree and every dialog under the accessibility engine, in both
// languages and both themes: no critical or serious violation. A failure lists each rule with
// the elements it found.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { dialogScreens, installDialogScreens, openDialog } from './dialogOpeners';
import { posting } from './jobFixtures';
import { documentRecord, documentSummary } from './resumeFixtures';

// The tests run from ui/, whose packages hold the engine.
const axePath = resolve('node_modules/axe-core/axe.min.js');

const summary = documentSummary('doc-1', 'Backend resume', Date.now() - 120_000);
const record = documentRecord(summary, [
  { id: 's-info', sectionType: 'personal_info', title: 'Personal', content: { fullName: 'Lin Wei', email: 'lin@example.com' } },
  { id: 's-sum', sectionType: 'summary', title: 'Summary', content: { text: 'Five years of backend work.' } },
  { id: 's-work', sectionType: 'work_experience', title: 'Work', content: { items: [{ id: 'w1', company: 'Acme', position: 'Engineer', startDate: '2021-07', endDate: '2023-05', description: 'Payments' }] } },
]);

// The engine is a script of the test's, which the page's own policy would refuse.
test.use({ bypassCSP: true });

// The screens of every route of the route tree, read from the tree itself.
const routeTable = JSON.parse(readFileSync(resolve('../e2e/routeScreens.json'), 'utf8')) as { routes: Record<string, { path: string; ready: string }[]> };
const treeRoutes = Array.from(readFileSync(resolve('src/frame/routes.tsx'), 'utf8').matchAll(/path: '([^']+)'/g), (found) => found[1]);
const screens = treeRoutes.flatMap((route) => (routeTable.routes[route] ?? []).map((screen) => ({ ...screen, path: screen.path.replace('$id', 'doc-1') })));

test('every route of the route tree has its screens in the sweep', () => {
  expect(treeRoutes.length).toBeGreaterThan(5);
  expect(treeRoutes.filter((route) => !routeTable.routes[route])).toEqual([]);
});

async function open(page: Page, locale: string, theme: string) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: record },
      save_document: { resolve: null },
      get_career_profile: { resolve: { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } },
      jobs_list_library: { resolve: { items: [posting(1)], total: 1 } },
      jobs_get_job: { resolve: posting(1) },
      list_skills: { resolve: [] },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 } },
    },
    settings: settingsDocument({ locale, theme }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
}

interface Finding {
  rule: string;
  impact: string;
  help: string;
  targets: string[];
}

// Findings in the whole page, or only inside the elements `within` names.
async function seriousFindings(page: Page, within?: string): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async (selector) => {
    const axe = (window as unknown as { axe: { run(context: Document | string, options: object): Promise<{ violations: { id: string; impact: string; help: string; nodes: { target: string[]; any: { data?: { fgColor?: string; bgColor?: string; contrastRatio?: number } }[] }[] }[] }> } }).axe;
    const result = await axe.run(selector ?? document, { resultTypes: ['violations'] });
    return result.violations
      .filter((violation) => violation.impact === 'critical' || violation.impact === 'serious')
      .map((violation) => ({ rule: violation.id, impact: violation.impact, help: violation.help, targets: violation.nodes.map((node) => node.target.join(' ') + (node.any[0]?.data?.fgColor ? ` ${node.any[0].data.fgColor} on ${node.any[0].data.bgColor} ${node.any[0].data.contrastRatio}` : '')) }));
  }, within);
}

for (const locale of ['zh', 'en']) {
  for (const theme of ['light', 'dark']) {
    test(`every screen of the route tree passes the accessibility engine in ${locale}, ${theme}`, async ({ page }) => {
      await open(page, locale, theme);
      const found: string[] = [];
      for (const screen of screens) {
        await page.goto(screen.path);
        await expect(page.locator('html')).toHaveAttribute('lang', locale);
        await expect(page.locator(screen.ready).first()).toBeVisible();
        await page.waitForLoadState('networkidle');
        const findings = await seriousFindings(page);
        for (const finding of findings) found.push(...finding.targets.map((target) => `${screen.path} ${finding.rule} (${finding.impact}): ${target}`));
      }
      expect(found).toEqual([]);
    });
  }
}

for (const locale of ['zh', 'en']) {
  for (const theme of ['light', 'dark']) {
    for (const screen of dialogScreens()) {
      test(`the dialogs of ${screen.name} pass the accessibility engine in ${locale}, ${theme}`, async ({ page }) => {
        await installDialogScreens(page, { width: 1400, height: 900 }, { locale, theme }, screen.screen);
        const found: string[] = [];
        for (const dialog of screen.openers) {
          await page.goto(dialog.route);
          await openDialog(page, dialog);
          // The opening fade ends before colours are judged (a spinner's turning never ends).
          await page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getTiming().iterations === Infinity));
          for (const finding of await seriousFindings(page, `[role=${dialog.role}]`)) found.push(...finding.targets.map((target) => `${dialog.name} ${finding.rule} (${finding.impact}): ${target}`));
        }
        expect(found).toEqual([]);
      });
    }
  }
}

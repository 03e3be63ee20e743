import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';

// The notices and the quick-start icons take the theme's colours: in the dark theme their
// ground is dark and their text and icons stay readable on it.
async function open(page: Page, path: string, theme: string) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { reject: 'failed to query documents: database is locked' },
      platform_account: { reject: 'offline' },
      get_career_profile: { resolve: { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } },
      save_career_profile: { reject: 'the disk is full' },
    },
    settings: settingsDocument({ theme }),
  });
  await page.setViewportSize({ width: 1440, height: 1000 });
  await page.goto(path);
}

// Contrast of the element's colour (text, or an icon's stroke) on the nearest painted ground.
async function contrast(target: Locator): Promise<{ ratio: number; groundLuminance: number }> {
  return target.evaluate((element) => {
    const canvas = document.createElement('canvas').getContext('2d')!;
    const rgb = (colour: string) => {
      canvas.clearRect(0, 0, 1, 1);
      canvas.fillStyle = colour;
      canvas.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = canvas.getImageData(0, 0, 1, 1).data;
      return { r: r!, g: g!, b: b!, a: a! / 255 };
    };
    const luminance = ({ r, g, b }: { r: number; g: number; b: number }) =>
      [r, g, b].map((v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i]!, 0);
    // Grounds painted over one another, from the element up to the page.
    const layers: { r: number; g: number; b: number; a: number }[] = [];
    for (let node: Element | null = element; node; node = node.parentElement) {
      const ground = rgb(getComputedStyle(node).backgroundColor);
      if (ground.a > 0) layers.push(ground);
      if (ground.a === 1) break;
    }
    const ground = layers.reverse().reduce((below, over) => ({ r: over.r * over.a + below.r * (1 - over.a), g: over.g * over.a + below.g * (1 - over.a), b: over.b * over.a + below.b * (1 - over.a), a: 1 }), { r: 255, g: 255, b: 255, a: 1 });
    const style = getComputedStyle(element);
    const ink = rgb(element instanceof SVGElement ? style.stroke : style.color);
    const [light, dark] = [luminance(ink), luminance(ground)].sort((a, b) => b - a);
    return { ratio: (light! + 0.05) / (dark! + 0.05), groundLuminance: luminance(ground) };
  });
}

async function expectReadable(checks: [string, Locator, number][], theme: string) {
  for (const [name, target, least] of checks) {
    const measured = await contrast(target);
    expect(measured.ratio, name).toBeGreaterThanOrEqual(least);
    if (theme === 'dark') expect(measured.groundLuminance, `${name} ground`).toBeLessThan(0.1);
  }
}

for (const theme of ['light', 'dark']) {
  test(`notices and tile icons are readable in the ${theme} theme`, async ({ page }) => {
    await open(page, '/dashboard', theme);
    const notices = ['dashboard-failure', 'notice-ai', 'notice-profile'].map((id) => page.getByTestId(id));
    for (const notice of notices) await expect(notice).toBeVisible();
    await page.screenshot({ path: `../build/ui-dashboard-notices-${theme}.png` });
    await expectReadable(
      [
        ...notices.map((notice, index) => [`notice ${index}`, notice.locator('span, h2').first(), 4.5] as [string, Locator, number]),
        ...[0, 1, 2, 3].map((index) => [`tile icon ${index}`, page.locator('section svg.size-5').nth(index), 3] as [string, Locator, number]),
      ],
      theme,
    );

    await page.goto('/profile');
    await page.getByPlaceholder('微信').fill('lilei_wx');
    await expect(page.getByTestId('profile-save-failed')).toBeVisible();
    await page.screenshot({ path: `../build/ui-profile-notices-${theme}.png` });
    await expectReadable(
      [
        ['profile save failure', page.getByTestId('profile-save-failed'), 4.5],
        ['profile usage notice', page.getByRole('heading', { name: '生成简历时如何使用资料库' }), 4.5],
      ],
      theme,
    );
  });
}

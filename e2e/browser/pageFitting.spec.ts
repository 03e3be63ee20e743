// The hidden-frame measurement as the fitting runs it in chromium: the print document laid out
// at A4 size and measured under the spacing search, never a stand-in.
import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';

test.use({ baseURL: harnessOrigin });
test.describe.configure({ mode: 'default' });

test('the sample measures a height, a spacing factor and an overflow; a long one overflows even at the tightest spacing', async ({ page }) => {
  await page.goto('/templates.html');
  for (const template of ['classic', 'modern', 'two-column']) {
    const [sample, long] = await page.evaluate(async (id) => {
      const resume = window.sampleResume(id);
      const longer = window.sampleResume(id);
      const work = longer.sections.find((section) => section.type === 'work_experience')!;
      const items = (work.content.items as Record<string, unknown>[]) ?? [];
      work.content = { items: Array.from({ length: 12 }, (_, index) => ({ ...items[index % items.length], id: `w${index}` })) };
      return [await window.measureResume(resume), await window.measureResume(longer)];
    }, template);
    expect(sample, `${template}: the sample is measured`).not.toBeNull();
    expect(sample!.height).toBeGreaterThan(300);
    expect(sample!.factor).toBeGreaterThanOrEqual(0.78);
    expect(sample!.factor).toBeLessThanOrEqual(1.45);
    // The sample fits its page: filled within the tolerance, or spread as far as allowed.
    expect(sample!.overflow <= 8 && (sample!.overflow >= -8 || sample!.factor === 1.45), `${template}: ${JSON.stringify(sample)}`).toBe(true);
    expect(long, `${template}: the long resume is measured`).not.toBeNull();
    expect(long!.height).toBeGreaterThan(sample!.height);
    expect(long!.factor).toBe(0.78);
    expect(long!.overflow).toBeGreaterThan(8);
  }
});

test('a short resume is spread in the live fitting: more line spacing, margins and section gaps', async ({ page }) => {
  await page.goto('/templates.html');
  const { before, after, measured } = await page.evaluate(async () => {
    const resume = window.sampleResume('classic');
    resume.sections = resume.sections.filter((section) => ['personal_info', 'summary'].includes(section.type));
    const fitted = await window.fitForPreview(resume);
    return { before: resume.themeConfig, after: fitted.themeConfig, measured: await window.measureResume(resume) };
  });
  expect(measured!.factor).toBe(1.45);
  expect(after.lineSpacing).toBeGreaterThan(before.lineSpacing);
  expect(after.sectionSpacing).toBeGreaterThan(before.sectionSpacing);
  expect(after.margin.top).toBeGreaterThan(before.margin.top);
});

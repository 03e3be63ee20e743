// Values the host stores and hands back that no view expects: a section time beyond any date,
// a null career-profile entry, and a view that fails anyway. The frame stays usable throughout.
import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost, type StoredDocument, hostWorkTestLimitMs } from './hostRelay';

const hostCommands = ['list_documents', 'get_document', 'save_document', 'delete_document', 'rename_document', 'duplicate_document', 'get_career_profile', 'save_career_profile'];

test('a section time beyond any date and a null profile entry leave the dashboard, editor and profile page working', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const host = hostWorkspace();
  const created = host.invoke('create_document', { input: { title: '坏时间简历' } }) as StoredDocument;
  host.invoke('save_document', {
    input: {
      ...Object.fromEntries(['id', 'title', 'template', 'language', 'themeJson', 'targetJobTitle', 'targetCompany'].map((key) => [key, created[key as keyof StoredDocument]])),
      sections: created.sections.map(({ contentJson, ...section }) => ({ ...section, content: JSON.parse(contentJson), updatedAtEpochMs: 9e15 })),
    },
  });
  host.invoke('save_career_profile', {
    profile: { version: 1, basics: { fullName: '韩梅梅' }, modules: [{ id: 'm1', kind: 'work_experience', title: '工作经历', text: '', items: [null, { id: 'i1', company: '青山零售' }] }], updatedAtEpochMs: 0 },
  });
  const stored = host.invoke("get_document", { documentId: created.id }) as { sections: { updatedAtEpochMs: number }[] };
  expect(stored.sections.every((section) => section.updatedAtEpochMs === 9e15)).toBe(true);

  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await relayToHost(page, host);
  await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap } }, relayed: hostCommands, settings: settingsDocument() });
  await page.setViewportSize({ width: 1400, height: 900 });

  await page.goto('/dashboard');
  await expect(page.getByTestId('resume-card')).toHaveCount(1);
  await expect(page.getByTestId('resume-card').getByTestId('resume-page').locator('[data-lazy-preview="shown"]')).toHaveCount(1);

  await page.getByTestId('resume-card').click();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  await expect(page.locator(`[data-section-id="${created.sections[0].id}"]`)).toBeVisible();

  await page.goto('/profile');
  await expect(page.getByTestId('profile-page')).toBeVisible();
  await expect(page.getByTestId('profile-entry')).toHaveCount(1);
  await expect(page.getByTestId('profile-entry').locator('input').first()).toHaveValue('青山零售');

  await page.goto('/dashboard');
  const card = page.getByTestId('resume-card');
  await card.hover();
  await card.getByRole('button', { name: '更多' }).click();
  await page.getByRole('menuitem', { name: '删除' }).click();
  await page.getByRole('button', { name: '确定' }).click();
  await expect(page.getByTestId('resume-card')).toHaveCount(0);
  expect(host.invoke('list_documents', { origin: 'manual' })).toEqual([]);
  await expect(page.getByTestId('route-error')).toHaveCount(0);
  expect(errors).toEqual([]);
});

test('a view that fails is named inside the frame, in either language, and the rail still leads away', async ({ page }) => {
  for (const [locale, title] of [['zh', '此页面出现问题'], ['en', 'This page ran into a problem']]) {
    await installBridgeDouble(page, {
      // The jobs view lists the resumes to match against; an answer without a list makes the view fail.
      answers: { get_bootstrap_context: { resolve: desktopBootstrap }, jobs_list_library: { resolve: { items: [], total: 0 } }, list_documents: { resolve: null } },
      settings: settingsDocument({ locale }),
    });
    await page.goto('/jobs');
    await expect(page.getByTestId('route-error')).toContainText(title);
    await expect(page.getByTestId('route-error-detail')).not.toBeEmpty();
    await expect(page.getByTestId('about-button')).toBeVisible();
  }
  await page.getByRole('link', { name: 'Back to the dashboard' }).click();
  await expect(page.getByTestId('dashboard-page')).toBeVisible();
});

// Making resumes from the dashboard against the real host: a new user creates one from a
// template, filled from the career profile; a JSON file the export dialog wrote imports back
// as an equal resume.
import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost, type HostWorkspace, type StoredDocument } from './hostRelay';

const hostCommands = ['list_documents', 'get_document', 'create_document', 'save_document', 'import_document', 'delete_document', 'get_career_profile', 'save_career_profile'];

async function openWithHost(page: import('@playwright/test').Page, host: HostWorkspace) {
  await relayToHost(page, host);
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      'plugin:dialog|save': { resolve: '/exports/chosen' },
      write_export_file: { resolve: { outputPath: '/exports/chosen.json' } },
    },
    relayed: hostCommands,
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
}

// What makes two stored resumes the same resume: everything but ids and times.
function comparable(document: StoredDocument) {
  return {
    title: document.title,
    template: document.template,
    language: document.language,
    theme: JSON.parse(document.themeJson),
    targetJobTitle: document.targetJobTitle,
    targetCompany: document.targetCompany,
    sections: document.sections.map((section) => ({ type: section.sectionType, title: section.title, sortOrder: section.sortOrder, visible: section.visible, content: JSON.parse(section.contentJson) })),
  };
}

test('a new user creates a resume from a template on the dashboard, filled from the career profile', async ({ page }) => {
  const host = hostWorkspace();
  host.invoke('save_career_profile', { profile: { version: 1, basics: { fullName: '韩梅梅', email: 'meimei@example.com' }, modules: [], updatedAtEpochMs: 0 } });
  await openWithHost(page, host);
  await page.goto('/dashboard');
  await expect(page.getByTestId('latest-empty')).toBeVisible();

  await page.getByTestId('dashboard-create').click();
  const dialog = page.getByRole('dialog', { name: '新建简历' });
  await dialog.getByLabel('姓名').fill('李雷');
  await dialog.locator('[data-template="modern"]').click();
  await expect(dialog.getByTestId('chosen-template-name')).not.toHaveText('');
  await dialog.screenshot({ path: '../build/ui-create-resume-dialog.png' });
  await dialog.getByTestId('create-resume-submit').click();

  await expect(page).toHaveURL(/\/editor\/[^/]+$/);
  await expect(page.getByTestId('editor-page')).toBeVisible();
  const [summary] = host.invoke('list_documents', { origin: 'manual' }) as { id: string }[];
  expect(page.url().endsWith(`/editor/${summary.id}`)).toBe(true);
  const stored = host.invoke('get_document', { documentId: summary.id }) as StoredDocument;
  // The name typed in the dialog is the resume's name and title, over the profile's name.
  expect(stored).toMatchObject({ title: '李雷', template: 'modern', language: 'zh' });
  const personal = stored.sections.find((section) => section.sectionType === 'personal_info')!;
  expect(JSON.parse(personal.contentJson)).toMatchObject({ fullName: '李雷', email: 'meimei@example.com' });
});

test('a resume created in the English interface is an English resume with the typed name', async ({ page }) => {
  const host = hostWorkspace();
  await relayToHost(page, host);
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap } },
    relayed: hostCommands,
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto('/dashboard');
  await page.getByTestId('dashboard-create').click();
  const dialog = page.getByRole('dialog', { name: 'New Resume' });
  await dialog.getByLabel('Full Name').fill('Lin Wei');
  await dialog.getByTestId('create-resume-submit').click();

  await expect(page.getByTestId('editor-page')).toBeVisible();
  const [summary] = host.invoke('list_documents', { origin: 'manual' }) as { id: string }[];
  const stored = host.invoke('get_document', { documentId: summary.id }) as StoredDocument;
  expect(stored).toMatchObject({ title: 'Lin Wei', language: 'en' });
  expect(stored.sections.map((section) => section.title)).toContain('Personal Info');
  const personal = stored.sections.find((section) => section.sectionType === 'personal_info')!;
  expect(JSON.parse(personal.contentJson)).toMatchObject({ fullName: 'Lin Wei' });
});

test('a JSON file written by the export dialog imports back as an equal resume', async ({ page }) => {
  const host = hostWorkspace();
  const created = host.invoke('create_document', { input: { title: '数据分析师简历', template: 'two-column', language: 'zh' } }) as StoredDocument;
  const original = host.invoke('save_document', {
    input: {
      ...Object.fromEntries(['id', 'title', 'template', 'language', 'targetJobTitle'].map((key) => [key, created[key as keyof StoredDocument]])),
      targetCompany: '青山零售',
      themeJson: JSON.stringify({ primaryColor: '#0f766e', accentColor: '#7c3aed', fontFamily: 'Inter', fontSize: 'small', lineSpacing: 1.4, margin: { top: 18, right: 22, bottom: 18, left: 22 }, sectionSpacing: 12, avatarStyle: 'circle' }),
      sections: created.sections.map(({ contentJson, ...section }, position) => ({
        ...section,
        visible: position !== 1,
        content: section.sectionType === 'personal_info' ? { ...JSON.parse(contentJson), fullName: '韩梅梅', phone: '13900001111' } : JSON.parse(contentJson),
      })),
    },
  }) as StoredDocument;
  await openWithHost(page, host);

  await page.goto(`/editor/${original.id}`);
  await page.getByTestId('editor-export').click();
  const exportDialog = page.getByRole('dialog', { name: '导出简历' });
  await exportDialog.locator('[data-format="json"]').click();
  await exportDialog.getByRole('button', { name: '导出', exact: true }).click();
  await expect(exportDialog.getByTestId('export-status')).toHaveAttribute('data-status', 'success');
  const [written] = (await recordedCalls(page, 'write_export_file')).map((call) => call.args as { bytes: number[] });

  await page.goto('/dashboard');
  await page.getByRole('button', { name: /导入简历/ }).first().click();
  const importDialog = page.getByRole('dialog', { name: '导入简历' });
  await importDialog.getByTestId('resume-file-input').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('x') });
  await expect(importDialog.getByRole('alert')).toHaveText('文件类型无效。请上传 Word(.docx)、JSON、Markdown、PDF 或图片文件。');
  await importDialog.getByTestId('resume-file-input').setInputFiles({ name: 'resume.json', mimeType: 'application/json', buffer: Buffer.from(written.bytes) });
  await importDialog.getByTestId('import-resume-submit').click();

  await expect(page).toHaveURL(/\/editor\/[^/]+$/);
  const importedId = page.url().split('/editor/')[1];
  expect(importedId).not.toBe(original.id);
  const imported = host.invoke('get_document', { documentId: importedId }) as StoredDocument;
  expect(comparable(imported)).toEqual(comparable(original));
});

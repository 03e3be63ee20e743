import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { documentRecord, documentSummary, everySection } from './resumeFixtures';

const summary = documentSummary('doc-1', '后端工程师简历', Date.parse('2026-03-01T08:00:00Z'), { themeJson: JSON.stringify({ accentColor: '#123456', fontScale: 1.3 }) });
const sections = everySection.filter((section) => ['personal_info', 'summary', 'work_experience'].includes(section.sectionType));

async function openEditor(page: Page, editor = { autoSave: true, autoSaveIntervalMs: 500 }) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_document: { resolve: documentRecord(summary, sections) },
      save_document: { resolve: null },
    },
    settings: settingsDocument({ editor }),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto('/editor/doc-1');
  await expect(page.getByTestId('editor-page')).toBeVisible();
}

const lastSave = async (page: Page) =>
  (await recordedCalls(page, 'save_document')).at(-1)?.args.input as { themeJson: string; sections: { sectionType: string; title: string; sortOrder: number }[] } | undefined;

test('the sidebar adds only missing types, renames all but personal info, and undo and redo follow', async ({ page }) => {
  await openEditor(page);
  const sidebar = page.getByTestId('section-sidebar');
  const addable = page.getByTestId('addable-sections');
  await expect(addable.getByRole('button')).toHaveText(['教育背景', '技能特长', '项目经历', '资格证书', '语言能力', 'GitHub 项目', '二维码', '自定义模块'].map((label) => new RegExp(label)));
  await expect(page.getByRole('button', { name: '撤销' })).toBeDisabled();

  await addable.getByRole('button', { name: '语言能力' }).click();
  await expect(addable.getByRole('button', { name: '语言能力' })).toHaveCount(0);
  await addable.getByRole('button', { name: '自定义模块' }).click();
  await expect(addable.getByRole('button', { name: '自定义模块' })).toHaveCount(1);
  await expect.poll(async () => (await lastSave(page))?.sections.map((section) => [section.sectionType, section.sortOrder])).toEqual([
    ['personal_info', 0],
    ['summary', 1],
    ['work_experience', 2],
    ['languages', 3],
    ['custom', 4],
  ]);

  const renameButtons = sidebar.getByRole('button', { name: '重命名' });
  await expect(renameButtons).toHaveCount(4);
  await renameButtons.first().click();
  await page.keyboard.press('ControlOrMeta+a');
  await page.keyboard.type('   ');
  await page.keyboard.press('Enter');
  await expect(sidebar.getByText('个人简介')).toBeVisible();
  await renameButtons.first().click();
  await page.keyboard.press('ControlOrMeta+a');
  await page.keyboard.type('  关于我 ');
  await page.keyboard.press('Enter');
  await expect.poll(async () => (await lastSave(page))?.sections[1]?.title).toBe('关于我');

  await page.getByRole('button', { name: '撤销' }).click();
  await expect(sidebar.getByText('个人简介')).toBeVisible();
  await page.getByRole('button', { name: '重做' }).click();
  await expect(sidebar.getByText('关于我')).toBeVisible();
});

test('presets, font sizes and the reset patch the theme; reset drops the fitted scale', async ({ page }) => {
  await openEditor(page);
  await page.getByRole('button', { name: '主题' }).click();
  const panel = page.getByTestId('theme-editor');
  await panel.getByTestId('theme-presets').getByRole('button', { name: '优雅' }).click();
  await expect.poll(async () => JSON.parse((await lastSave(page))?.themeJson ?? '{}')).toMatchObject({ fontFamily: 'Palatino', accentColor: '#b45309', margin: { top: 26, right: 26, bottom: 26, left: 26 }, sectionSpacing: 18 });
  expect(JSON.parse((await lastSave(page))!.themeJson)).not.toHaveProperty('fontScale');
  await panel.getByLabel('上', { exact: true }).fill('75');
  await expect.poll(async () => JSON.parse((await lastSave(page))?.themeJson ?? '{}').margin.top).toBe(60);
  await panel.getByRole('button', { name: '恢复默认' }).click();
  await expect.poll(async () => JSON.parse((await lastSave(page))?.themeJson ?? '{}')).toEqual({
    primaryColor: '#1a1a1a',
    accentColor: '#3b82f6',
    fontFamily: 'Inter',
    fontSize: 'medium',
    lineSpacing: 1.5,
    margin: { top: 20, right: 20, bottom: 20, left: 20 },
    sectionSpacing: 16,
    avatarStyle: 'oneInch',
  });
  await page.screenshot({ path: '../build/ui-editor-theme.png' });
});

test('the template grid opens in view, marks the resume\'s template and a click switches it', async ({ page }) => {
  await openEditor(page);
  await page.getByRole('button', { name: '主题' }).click();
  const panel = page.getByTestId('theme-editor');
  // The panel lies below the sections: opening it brings the grid, already open, into view.
  const picker = panel.getByTestId('template-picker');
  await expect(picker).toBeInViewport();
  await expect(picker.getByRole('button')).toHaveCount(64);
  await expect(picker.locator('[aria-pressed=true]')).toHaveAttribute('data-template-id', 'classic');
  // Each choice is the template's sketch with its name.
  await expect(picker.locator('[data-thumbnail]')).toHaveCount(64);
  await expect(picker.locator('[data-template-id=sidebar] [data-thumbnail=sidebar]')).toBeVisible();
  await expect(picker.locator('[data-template-id=sidebar]')).toHaveText('侧边栏');
  await picker.locator('[data-template-id=two-column]').click();
  await expect(picker.locator('[aria-pressed=true]')).toHaveAttribute('data-template-id', 'two-column');
  await expect.poll(async () => ((await lastSave(page)) as unknown as { template?: string } | undefined)?.template).toBe('two-column');
});

test('with auto-save off the toolbar shows unsaved and a Save button that sends the document', async ({ page }) => {
  // The editor's own save timer runs whatever the setting says; the page's clock is held so the
  // button, not the timer, sends the document.
  await page.clock.install();
  await openEditor(page, { autoSave: false, autoSaveIntervalMs: 500 });
  await page.clock.pauseAt(Date.now() + 60_000);
  await page.getByTestId('section-list').getByRole('button', { name: '显示或隐藏模块' }).nth(1).click();
  await expect(page.getByTestId('save-status')).toHaveText('未保存');
  await page.getByRole('button', { name: '保存', exact: true }).click();
  await expect(page.getByTestId('save-status')).toHaveText('已自动保存');
  expect(await recordedCalls(page, 'save_document')).toHaveLength(1);
  expect(((await lastSave(page)) as unknown as { sections: { visible: boolean }[] }).sections.map((section) => section.visible)).toEqual([true, false, true]);
});

test('dragging a section with the keyboard moves it and renumbers every section', async ({ page }) => {
  await openEditor(page);
  const handle = page.getByTestId('section-sidebar').getByRole('button', { name: '拖拽调整条目顺序' }).first();
  await handle.focus();
  await page.keyboard.press('Space');
  await expect(handle).toHaveAttribute('aria-pressed', 'true');
  // A key press moves from where the last render put the entry: each step waits until the drag
  // announces the entry it is over, so a loaded machine cannot fold two presses into one.
  const ids = await page.getByTestId('section-list').locator('[data-section-id]').evaluateAll((rows) => rows.map((row) => row.getAttribute('data-section-id')));
  for (const over of ids.slice(1, 3)) {
    await page.keyboard.press('ArrowDown');
    await expect(page.getByText(`was moved over droppable area ${over}.`)).toBeAttached();
  }
  await page.keyboard.press('Space');
  await expect.poll(async () => (await lastSave(page))?.sections.map((section) => [section.sectionType, section.sortOrder])).toEqual([
    ['summary', 0],
    ['work_experience', 1],
    ['personal_info', 2],
  ]);
  await expect(page.getByTestId('section-list').locator('[data-section-id]').first()).toHaveAttribute('data-section-type', 'summary');
});

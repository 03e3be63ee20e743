// The skills page and the package import dialog in the built interface, with the skill commands
// relayed to the real host (build/qv-invoke) against a temporary workspace seeded as a start
// seeds it, and packages built by the test.
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { imported } from './skillFixtures';

const qvInvoke = resolve('../build/qv-invoke');
const makePackage = resolve('../tests/skills/make_skill_package.py');
const skillCommands = ['list_skills', 'get_skill_settings', 'save_skill', 'delete_skill', 'set_default_skill_selection', 'import_skill_package', 'confirm_import_skill_package'];

interface Workspace {
  env: NodeJS.ProcessEnv;
  dir: string;
  invoke(command: string, args?: Record<string, unknown>): unknown;
}

function newWorkspace(): Workspace {
  const dir = mkdtempSync(join(tmpdir(), 'qv-skills-'));
  const env = { ...process.env, HOME: dir, XDG_DATA_HOME: join(dir, 'data') };
  execFileSync(qvInvoke, ['--startup'], { env });
  return {
    env,
    dir,
    invoke: (command, args = {}) => JSON.parse(execFileSync(qvInvoke, [command, JSON.stringify(args)], { env, encoding: 'utf8' })),
  };
}

function buildPackage(workspace: Workspace, name: string, entries: [string, string][]): string {
  const path = join(workspace.dir, name);
  execFileSync('python3', [makePackage, path], { input: JSON.stringify({ entries }) });
  return path;
}

async function openSkillsPage(page: Page, workspace: Workspace, answers: Record<string, { resolve: unknown }> = {}) {
  await page.exposeFunction('__bridgeRelay', (command: string, args: Record<string, unknown>) => {
    return new Promise((done, fail) => {
      execFile(qvInvoke, [command, JSON.stringify(args)], { env: workspace.env }, (error, stdout, stderr) => {
        // The host's failure is a message string, as the shell delivers it.
        if (error) return fail((stderr || error.message).trim());
        done(JSON.parse(stdout));
      });
    });
  });
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap }, ...answers },
    relayed: skillCommands,
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1280, height: 860 });
  await page.goto('/skills');
  await expect(page.getByTestId('skills-page')).toBeVisible();
}

test('tabs count the skills by source; switches, scenario pills and delete are stored by the host', async ({ page }) => {
  const workspace = newWorkspace();
  workspace.invoke('save_skill', { skill: imported('coach', '面试教练') });
  workspace.invoke('save_skill', { skill: { ...imported('custom-one', 'Custom'), source: 'custom' } });
  await openSkillsPage(page, workspace);

  const tabs = page.getByRole('tab');
  await expect(tabs).toHaveText(['导入 1', '内置 6']);
  await expect(page.getByTestId('skill-detail').getByRole('heading', { name: '面试教练' })).toBeVisible();
  await page.screenshot({ path: '../build/ui-skills-page.png' });

  // A scenario pill adds the scenario to the first capability.
  const pill = page.getByTestId('skill-scenarios').getByRole('button', { name: '求职信撰写' });
  await pill.click();
  await expect(pill).toHaveAttribute('aria-pressed', 'true');
  const stored = workspace.invoke('get_skill', { skillId: 'coach' }) as { capabilities: { matchOn: { scenarios: string[] } }[] };
  expect(stored.capabilities[0].matchOn.scenarios).toEqual(['cover-letter']);

  await page.getByRole('tab', { name: /内置/ }).click();
  await expect(page.locator('[data-testid^="skill-card-"]')).toHaveCount(6);
  await expect(page.getByTestId('skill-scenarios')).toHaveCount(0);
  await expect(page.getByTestId('skill-detail').getByRole('button', { name: '删除' })).toHaveCount(0);
  await page.getByTestId('skill-card-builtin-translate').getByRole('switch', { name: '启用' }).click();
  await expect(page.getByTestId('skill-card-builtin-translate').getByRole('switch')).toHaveAttribute('aria-checked', 'false');
  expect((workspace.invoke('get_skill', { skillId: 'builtin-translate' }) as { enabled: boolean }).enabled).toBe(false);
  await page.getByTestId('skill-card-builtin-cover-letter').click();
  await expect(page.getByTestId('skill-detail').getByRole('heading', { name: '求职信撰写' })).toBeVisible();

  await page.getByRole('tab', { name: /导入/ }).click();
  await page.getByTestId('skill-detail').getByRole('button', { name: '删除' }).click();
  const confirm = page.getByRole('alertdialog');
  await expect(confirm).toContainText('确定要删除「面试教练」吗？此操作不可恢复。');
  await confirm.getByRole('button', { name: '删除' }).click();
  await expect(page.getByTestId('skills-tab-empty')).toHaveText('暂无导入 Skill');
  await expect(tabs).toHaveText(['导入 0', '内置 6']);
  expect(workspace.invoke('get_skill', { skillId: 'coach' })).toBeNull();
});

test('the import dialog previews a package, confirms it, shows a conflict and imports under a new id', async ({ page }) => {
  const workspace = newWorkspace();
  const skillMd = '---\r\nname: "面试 教练"\r\ndescription: Practice\r\nversion: 2.0\r\nauthor: Ana\r\n---\r\n\r\nAsk about the role first.\r\n';
  const path = buildPackage(workspace, 'kit.skill', [
    ['SKILL.md', skillMd],
    ['references\\Tips.md', 'Smile.'],
    ['references/deep/x.md', 'not counted'],
  ]);
  await openSkillsPage(page, workspace, { 'plugin:dialog|open': { resolve: path } });
  const dialog = page.getByRole('dialog');
  const body = page.getByTestId('skill-import-body');

  await page.getByRole('button', { name: '导入 Skill' }).first().click();
  await expect(body).toHaveAttribute('data-phase', 'preview');
  await expect(page.getByTestId('skill-import-summary')).toContainText('面试 教练');
  await expect(page.getByTestId('skill-import-summary')).toContainText('引用文件数: 1');
  await expect(page.getByTestId('skill-import-summary')).toContainText('面试-教练');
  await expect(body.getByTestId('capability-prompt')).toContainText('Ask about the role first.');
  await expect(page.getByTestId('skill-import-references')).toContainText('references/Tips.md');
  await expect(body).toContainText('新 Skill，无冲突');
  expect((workspace.invoke('list_skills') as unknown[]).length).toBe(6);
  await dialog.getByRole('button', { name: '确认导入' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByTestId('skill-card-面试-教练')).toBeVisible();
  const first = workspace.invoke('get_skill', { skillId: '面试-教练' }) as { source: string; createdAtEpochMs: number };
  expect(first.source).toBe('imported');

  // The same package again: the id is taken.
  await page.getByRole('button', { name: '导入 Skill' }).first().click();
  await expect(body).toContainText('已存在同 id Skill（v2.0）');
  const confirmNew = dialog.getByRole('button', { name: '确认导入' });
  const newId = dialog.locator('#skill-new-id');
  await expect(newId).toHaveAttribute('placeholder', '面试-教练');
  await newId.fill('   ');
  await expect(confirmNew).toBeDisabled();
  await page.screenshot({ path: '../build/ui-skills-import-conflict.png' });
  await newId.fill(' coach-copy ');
  await confirmNew.click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByTestId('skill-card-coach-copy')).toBeVisible();

  await page.getByRole('button', { name: '导入 Skill' }).first().click();
  await dialog.getByRole('button', { name: '覆盖现有' }).click();
  await expect(dialog).toHaveCount(0);
  const overwritten = workspace.invoke('get_skill', { skillId: '面试-教练' }) as { createdAtEpochMs: number; updatedAtEpochMs: number };
  expect(overwritten.createdAtEpochMs).toBe(first.createdAtEpochMs);

  // A refused package shows the host's message; cancelling the file choice closes quietly.
  const refused = buildPackage(workspace, 'two-folders.zip', [['kit/SKILL.md', skillMd], ['other/notes.md', 'x']]);
  await page.evaluate((file) => (window.__bridgeDouble.answers['plugin:dialog|open'] = { resolve: file }), refused);
  await page.getByRole('button', { name: '导入 Skill' }).first().click();
  await expect(body).toHaveAttribute('data-phase', 'error');
  await expect(body).toContainText('导入失败');
  await expect(body).toContainText('Skill 包中没有 SKILL.md');
  await page.screenshot({ path: '../build/ui-skills-import-error.png' });
  await page.evaluate(() => (window.__bridgeDouble.answers['plugin:dialog|open'] = { resolve: null }));
  await body.getByRole('button', { name: '导入 Skill' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByTestId('skills-error')).toHaveCount(0);
});

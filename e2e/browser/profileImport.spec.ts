// Importing a resume file into the career profile against the real host: the preview shows what
// was read, nothing is saved before confirming, a confirmed import (its model answer from the
// platform double) is merged and saved, a cancelled one (preview or running) leaves the profile as
// it was.
import JSZip from 'jszip';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost, type HostWorkspace } from './hostRelay';
import { streamRelay, type StreamAnswer } from './importStreams';
import { connectToPlatformDouble, modelReply } from './platformSession';
import { PROFILE_IMPORT_SYSTEM_PROMPT } from '../../ui/src/import/profile/profileImportPrompt';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';

const hostCommands = ['get_career_profile', 'save_career_profile', 'cancel_ai_stream', 'start_ai_prompt_stream'];

const stored = {
  version: 1,
  basics: { fullName: '韩梅梅', email: 'meimei@example.com', phone: '' },
  modules: [{ id: 'w', kind: 'work_experience', title: '工作经历', text: '', items: [{ id: 'w1', company: '青山零售', position: '分析师', startDate: '2018-07' }] }],
  updatedAtEpochMs: 0,
};

const answer = {
  personalInfo: { fullName: '韩梅梅', phone: '13900001111', email: '', location: '上海' },
  summary: '六年数据分析经验',
  workExperience: [
    { company: '青山零售', position: '分析师', startDate: '2018-07', endDate: '2021-06' },
    { company: '远帆科技', position: '数据产品经理', startDate: '2021-07', endDate: '至今' },
  ],
  skills: [{ name: '数据', skills: ['SQL', 'Python'] }],
};

async function openProfile(page: Page, host: HostWorkspace, reply: StreamAnswer) {
  host.invoke('save_career_profile', { profile: stored });
  await relayToHost(page, host, streamRelay(page, host, { answer: () => reply }).intercept);
  await installBridgeDouble(page, { answers: { get_bootstrap_context: { resolve: desktopBootstrap } }, relayed: hostCommands, settings: settingsDocument({ privacy: { maskEnabled: false } }) });
  await page.setViewportSize({ width: 1280, height: 1000 });
  await page.goto('/profile');
  await expect(page.getByTestId('profile-page')).toBeVisible();
  await expect(page.getByTestId('profile-import')).toBeEnabled();
}

// A Word file with its text and a 300×400 portrait drawn by the page.
async function wordWithPortrait(page: Page): Promise<Buffer> {
  const portrait = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 300;
    canvas.height = 400;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#3b82f6';
    context.fillRect(0, 0, 300, 400);
    return canvas.toDataURL('image/png').split(',')[1];
  });
  const zip = new JSZip();
  zip.file('word/document.xml', '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>韩梅梅 数据产品经理</w:t></w:r></w:p></w:body></w:document>');
  zip.file('word/media/image1.png', portrait, { base64: true });
  return zip.generateAsync({ type: 'nodebuffer' });
}

test('a confirmed import is merged into the profile and saved; nothing is saved before', async ({ page }) => {
  const host = hostWorkspace();
  const platform = await connectToPlatformDouble(host, [modelReply(answer)]);
  try {
    await openProfile(page, host, 'host');
    await page.getByTestId('profile-import-input').setInputFiles({ name: '简历.docx', mimeType: 'application/octet-stream', buffer: await wordWithPortrait(page) });
    const preview = page.getByTestId('profile-import-preview');
    await expect(preview).toBeVisible();
    await expect(preview.getByTestId('profile-import-chip')).toHaveText(['个人简介', '工作经历 · 2', '技能 · 1']);
    await expect(preview.getByTestId('profile-import-photo')).toHaveAttribute('title', '300×400');
    await preview.screenshot({ path: '../build/ui-import-profile-preview.png' });
    expect(await recordedCalls(page, 'save_career_profile')).toEqual([]);

    await preview.getByTestId('profile-import-confirm').click();
    await expect(page.getByTestId('profile-save-status')).toHaveAttribute('data-status', 'saved');
    const saved = host.invoke('get_career_profile', {}) as { basics: Record<string, string>; modules: { kind: string; text: string; items: Record<string, unknown>[] }[] };
    expect(saved.basics).toMatchObject({ fullName: '韩梅梅', email: 'meimei@example.com', phone: '13900001111', location: '上海' });
    expect(saved.basics.avatar.startsWith('data:image/png;base64,')).toBe(true);
    const work = saved.modules.find((module) => module.kind === 'work_experience')!;
    expect(work.items.map((item) => [item.company, item.current ?? null])).toEqual([['青山零售', null], ['远帆科技', true]]);
    expect(saved.modules.map((module) => module.kind)).toEqual(['work_experience', 'summary', 'skills']);

    // The file's text went once through the relay, under the profile's own prompt.
    const chats = (await platform.stop()).filter((request) => request.path === '/v1/ai/chat').map((request) => JSON.parse(request.body) as { scope: string; messages: { role: string; content: string }[] });
    expect(chats.map((body) => body.scope)).toEqual(['ai.resume.import_md']);
    const [system, user, ...rest] = chats[0].messages;
    expect(rest).toEqual([]);
    expect(system).toEqual({ role: 'system', content: PROFILE_IMPORT_SYSTEM_PROMPT.trim() });
    expect(user.role).toBe('user');
    expect(user.content).toContain('韩梅梅 数据产品经理');
  } finally {
    await platform.stop().catch(() => undefined);
  }
});

test('a cancelled preview leaves the profile as it was and saves nothing', async ({ page }) => {
  const host = hostWorkspace();
  await openProfile(page, host, { text: JSON.stringify(answer) });
  await page.getByTestId('profile-import-input').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64') });
  await page.getByTestId('profile-import-cancel').click();
  await expect(page.getByTestId('profile-import-preview')).toBeHidden();
  await page.waitForTimeout(1000);
  expect(await recordedCalls(page, 'save_career_profile')).toEqual([]);
  expect(host.invoke('get_career_profile', {})).toMatchObject({ basics: stored.basics, modules: stored.modules });
});

test('Cancel stops a running profile import: the stream is cancelled and nothing changes', async ({ page }) => {
  const host = hostWorkspace();
  await openProfile(page, host, 'hold');
  await page.getByTestId('profile-import-input').setInputFiles({ name: 'cv.docx', mimeType: 'application/octet-stream', buffer: await wordWithPortrait(page) });
  await expect(page.getByTestId('profile-import-progress')).toContainText('AI 正在解析');
  await page.getByTestId('profile-import-stop').click();
  const [started] = await recordedCalls(page, 'start_ai_prompt_stream');
  const { requestId } = started.args.input as { requestId: string };
  await expect.poll(async () => (await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args.requestId)).toEqual([requestId]);
  // The import gives up once the host reports the stopped stream's end.
  await expect(page.getByTestId('profile-import-progress')).toBeVisible();
  await page.evaluate((event) => window.__bridgeDouble.emit('desktop://ai-stream', event), aiStreamEvent(requestId, 'error', { errorMessage: 'Request cancelled by user.' }));
  await expect(page.getByTestId('profile-import-progress')).toBeHidden();
  await expect(page.getByTestId('profile-import-preview')).toBeHidden();
  await expect(page.getByTestId('profile-import')).toBeEnabled();
  expect(await recordedCalls(page, 'save_career_profile')).toEqual([]);
});

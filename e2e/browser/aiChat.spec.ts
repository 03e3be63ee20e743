import { expect, test, type Locator, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { accountSnapshot } from './platformReplies';
import type { AiStreamEvent } from '../../ui/src/desktop/aiStream';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';
import { documentRecord, documentSummary, everySection, type SectionFixture } from './resumeFixtures';
import { capability, skill } from '../../ui/src/skills/testSkills';

const summary = documentSummary('doc-1', '后端工程师简历', Date.parse('2026-03-01T08:00:00Z'));
const sections = (summaryText: string): SectionFixture[] => [
  { id: 's-info', sectionType: 'personal_info', title: '个人信息', content: { fullName: '李雷', jobTitle: '后端工程师', email: 'lilei@example.com' } },
  { id: 's-sum', sectionType: 'summary', title: '个人简介', content: { text: summaryText } },
];
const before = documentRecord(summary, sections('写代码'));
const edited = documentRecord(summary, sections('五年后端经验，主导支付系统重构。'));

async function openEditor(page: Page, deviceStatus = 1, record = before, viewport = { width: 1400, height: 900 }) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_document: { resolve: record },
      save_document: { resolve: null },
      platform_account: { resolve: accountSnapshot({ deviceStatus }) },
      start_ai_prompt_stream: { resolve: { requestId: 'ignored', provider: 'vendrasi', model: 'vendrasi', eventName: 'desktop://ai-stream', startedAtEpochMs: 1 } },
    },
    settings: settingsDocument(),
  });
  await page.setViewportSize(viewport);
  await page.goto('/editor/doc-1');
  await expect(page.getByTestId('editor-page')).toBeVisible();
}

// The request id of the latest chat message, once the page has asked the host to stream it.
async function startedRequest(page: Page): Promise<{ requestId: string; input: Record<string, unknown> }> {
  await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBeGreaterThan(0);
  const input = (await recordedCalls(page, 'start_ai_prompt_stream')).at(-1)!.args.input as Record<string, unknown>;
  return { requestId: input.requestId as string, input };
}

function emit(page: Page, requestId: string, kind: AiStreamEvent['kind'], fields: Partial<AiStreamEvent> = {}) {
  return page.evaluate((event) => window.__bridgeDouble.emit('desktop://ai-stream', event), aiStreamEvent(requestId, kind, fields));
}

const toolCall = (state: 'input-streaming' | 'output-available') => ({
  toolCallId: 'call-1',
  toolName: 'updateSection',
  state,
  input: { sectionId: 's-sum', content: { text: '五年后端经验，主导支付系统重构。' } },
  output: state === 'output-available' ? { success: true, documentId: 'doc-1', sectionId: 's-sum', sectionType: 'summary', title: '个人简介' } : null,
  errorText: null,
});

// The host stores the edit: from now on get_document answers the edited resume.
async function hostStoresEdit(page: Page, requestId: string) {
  await page.evaluate((record) => (window.__bridgeDouble.answers.get_document = { resolve: record }), edited);
  await emit(page, requestId, 'started');
  await emit(page, requestId, 'tool', { toolCall: toolCall('input-streaming') });
  await emit(page, requestId, 'tool', { toolCall: toolCall('output-available') });
}

const summaryBox = (page: Page) => page.locator('[data-section-id="s-sum"] textarea');

async function polishSummary(page: Page) {
  await page.locator('[data-section-id="s-sum"]').getByTestId('section-ai-polish').click();
  const panel = page.getByTestId('ai-chat-panel');
  await expect(panel.getByTestId('chat-input')).toHaveValue('润色「个人简介」模块');
  await panel.getByTestId('chat-input').press('Enter');
  return panel;
}

test('a tool edit followed by completion reloads the resume into the editor and keeps the answer', async ({ page }) => {
  await openEditor(page);
  const panel = await polishSummary(page);
  const { requestId, input } = await startedRequest(page);
  expect(requestId).toMatch(/^desktop-chat-[0-9a-z]+-[0-9a-z]{6}$/);
  expect(input).toMatchObject({ provider: 'vendrasi', documentId: 'doc-1', scenario: 'ai-chat', conversation: [], thinkingEnabled: false });
  expect(input.prompt).toMatch(/^润色「个人简介」模块\n\nResume context:\n\{/);
  expect(input.systemPrompt).toContain('- [summary] "个人简介" (sectionId: s-sum)');
  // Pending edits went to the host before the request.
  expect((await recordedCalls(page, 'save_document')).length).toBeGreaterThan(0);
  await expect(panel.getByTestId('chat-input')).toHaveValue('');

  await hostStoresEdit(page, requestId);
  await emit(page, requestId, 'delta', { deltaText: '已更新', accumulatedText: '<think>先看简介</think>已更新**个人简介**。', chunkIndex: 1 });
  await expect(panel.getByTestId('chat-pending')).toContainText('已更新');
  await emit(page, requestId, 'completed', { accumulatedText: '<think>先看简介</think>已更新**个人简介**。', accumulatedThinking: '', chunkIndex: 1, finishedAtEpochMs: 3 });

  await expect.poll(async () => (await recordedCalls(page, 'get_document')).length).toBe(2);
  await page.locator('[data-section-id="s-sum"]').getByRole('button', { name: '展开模块' }).click();
  await expect(summaryBox(page)).toHaveValue('五年后端经验，主导支付系统重构。');
  const answer = panel.getByTestId('chat-message').last();
  await expect(answer.getByTestId('chat-answer')).toHaveText('已更新个人简介。');
  await expect(answer.locator('strong')).toHaveText('个人简介');
  await expect(answer.getByTestId('ai-task-tool-call')).toHaveAttribute('data-state', 'output-available');
  await expect(answer.getByTestId('ai-task-thinking')).toContainText('先看简介');
  await expect(answer.getByTestId('chat-edited-parts')).toHaveText('简历已修改：个人简介');
  await panel.screenshot({ path: '../build/ui-ai-chat.png' });
  await page.screenshot({ path: '../build/ui-ai-chat-editor.png' });
});

test('AI polish asked after a tool edit keeps the chat open and puts in that section\'s prompt, the same one again after sending', async ({ page }) => {
  await openEditor(page);
  const panel = await polishSummary(page);
  const first = await startedRequest(page);
  await hostStoresEdit(page, first.requestId);
  await emit(page, first.requestId, 'completed', { accumulatedText: '已更新。', accumulatedThinking: '', chunkIndex: 1, finishedAtEpochMs: 3 });
  await expect.poll(async () => (await recordedCalls(page, 'get_document')).length).toBe(2);

  const input = panel.getByTestId('chat-input');
  await page.locator('[data-section-id="s-info"]').getByTestId('section-ai-polish').click();
  await expect(input).toHaveValue('润色「个人信息」模块');
  await page.locator('[data-section-id="s-sum"]').getByTestId('section-ai-polish').click();
  await expect(input).toHaveValue('润色「个人简介」模块');
  await input.press('Enter');
  await expect.poll(async () => (await recordedCalls(page, 'start_ai_prompt_stream')).length).toBe(2);
  await expect(input).toHaveValue('');
  await page.locator('[data-section-id="s-sum"]').getByTestId('section-ai-polish').click();
  await expect(input).toHaveValue('润色「个人简介」模块');
  await expect(panel.getByTestId('chat-message').first()).toHaveText('润色「个人简介」模块');
});

test('a tool edit followed by a failed stream still reloads the resume and shows the failure', async ({ page }) => {
  await openEditor(page);
  const panel = await polishSummary(page);
  const { requestId } = await startedRequest(page);
  await hostStoresEdit(page, requestId);
  await emit(page, requestId, 'error', { errorMessage: '模型未正常结束响应，请重试或切换模型。', finishedAtEpochMs: 3 });

  await expect(panel.getByTestId('chat-error')).toHaveText('模型未正常结束响应，请重试或切换模型。');
  await expect.poll(async () => (await recordedCalls(page, 'get_document')).length).toBe(2);
  await page.locator('[data-section-id="s-sum"]').getByRole('button', { name: '展开模块' }).click();
  await expect(summaryBox(page)).toHaveValue('五年后端经验，主导支付系统重构。');
  // The next autosave carries the stored edit, not the sections from before it.
  await summaryBox(page).press('End');
  await summaryBox(page).pressSequentially('！');
  await expect
    .poll(async () => {
      const input = (await recordedCalls(page, 'save_document')).at(-1)?.args.input as { sections: { id: string; content: { text?: string } }[] };
      return input.sections.find((section) => section.id === 's-sum')?.content.text;
    })
    .toBe('五年后端经验，主导支付系统重构。！');
  // The failed reply is not stored as a message.
  await expect(panel.getByTestId('chat-message')).toHaveCount(1);
  await panel.screenshot({ path: '../build/ui-ai-chat-error.png' });
});

test('leaving a reply for a new chat stops showing it, and an edit it stores later still reaches the editor', async ({ page }) => {
  await openEditor(page);
  const panel = await polishSummary(page);
  const { requestId } = await startedRequest(page);
  await expect(panel.getByTestId('chat-pending')).toBeVisible();
  await panel.getByRole('button', { name: '新对话' }).click();
  await expect(panel.getByTestId('chat-pending')).toHaveCount(0);
  await expect(panel.getByTestId('chat-sessions').getByRole('listitem')).toHaveCount(2);

  await hostStoresEdit(page, requestId);
  await emit(page, requestId, 'completed', { accumulatedText: '已更新。', accumulatedThinking: '', chunkIndex: 1, finishedAtEpochMs: 3 });
  await expect.poll(async () => (await recordedCalls(page, 'get_document')).length).toBe(2);
  await page.locator('[data-section-id="s-sum"]').getByRole('button', { name: '展开模块' }).click();
  await expect(summaryBox(page)).toHaveValue('五年后端经验，主导支付系统重构。');
  // The reply was left: neither session stores it.
  await expect(panel.getByTestId('chat-message')).toHaveCount(0);
  await panel.getByTestId('chat-sessions').getByRole('button', { name: '润色「个人简介」模块' }).click();
  await expect(panel.getByTestId('chat-message')).toHaveCount(1);
});

test('leaving the editor in the middle of a reply stops the stream on the host', async ({ page }) => {
  await openEditor(page);
  await page.evaluate(() => (window.__bridgeDouble.answers.cancel_ai_stream = { resolve: null }));
  await page.getByTestId('ai-chat-button').click();
  const panel = page.getByTestId('ai-chat-panel');
  await panel.getByTestId('chat-input').fill('帮我看看这份简历');
  await panel.getByTestId('chat-input').press('Enter');
  const { requestId } = await startedRequest(page);
  await emit(page, requestId, 'started');
  await emit(page, requestId, 'delta', { deltaText: '整体', chunkIndex: 1 });
  await expect(panel).toContainText('整体');
  // Closing the panel keeps the reply running; leaving the editor does not.
  await panel.getByRole('button', { name: '关闭' }).click();
  expect(await recordedCalls(page, 'cancel_ai_stream')).toHaveLength(0);
  await page.getByRole('link', { name: '返回工作台' }).click();
  await expect(page.getByTestId('editor-page')).toHaveCount(0);
  await expect.poll(async () => (await recordedCalls(page, 'cancel_ai_stream')).map((call) => call.args.requestId)).toEqual([requestId]);
});

test('a skill pick the host cannot store says so and still leads the chat', async ({ page }) => {
  await openEditor(page);
  const coach = skill('coach', { capabilities: [capability('review:strict', ['ai-chat'], { name: 'Strict review', prompt: 'Review strictly.' })] });
  await page.evaluate((skills) => {
    Object.assign(window.__bridgeDouble.answers, {
      list_skills: { resolve: skills },
      get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 1 } },
      set_default_skill_selection: { reject: 'failed to save skill settings: database is locked' },
    });
  }, [coach]);
  await page.getByTestId('ai-chat-button').click();
  const panel = page.getByTestId('ai-chat-panel');
  await panel.getByTestId('skill-selector-ai-chat').selectOption('coach:review:strict');
  await expect(panel.getByTestId('scenario-skill-failure-ai-chat')).toBeVisible();
  await expect(panel.getByTestId('skill-selector-ai-chat')).toHaveValue('coach:review:strict');
  await panel.getByTestId('chat-input').fill('帮我看看这份简历');
  await panel.getByTestId('chat-input').press('Enter');
  const { input } = await startedRequest(page);
  expect(input.systemPrompt).toBe('Review strictly.');
});

test('sessions survive a reload of the page and the history goes with the next message', async ({ page }) => {
  await openEditor(page);
  await page.getByTestId('ai-chat-button').click();
  const panel = page.getByTestId('ai-chat-panel');
  await panel.getByTestId('chat-input').fill('帮我看看这份简历');
  await panel.getByTestId('chat-input').press('Enter');
  const first = await startedRequest(page);
  await emit(page, first.requestId, 'completed', { accumulatedText: '整体不错。', accumulatedThinking: '', chunkIndex: 1, finishedAtEpochMs: 3 });
  await expect(panel.getByTestId('chat-answer')).toHaveText('整体不错。');

  await page.reload();
  await expect(page.getByTestId('editor-page')).toBeVisible();
  await page.getByTestId('ai-chat-button').click();
  await expect(panel.getByTestId('chat-sessions')).toContainText('帮我看看这份简历');
  await expect(panel.getByTestId('chat-message')).toHaveText(['帮我看看这份简历', /整体不错。/]);
  // No tool ran: the resume is read once per page load only.
  expect(await recordedCalls(page, 'get_document')).toHaveLength(1);

  await panel.getByTestId('chat-input').fill('还有呢？');
  await panel.getByTestId('chat-input').press('Enter');
  const second = await startedRequest(page);
  expect(second.input.conversation).toEqual([
    { role: 'user', content: '帮我看看这份简历' },
    { role: 'assistant', content: '整体不错。' },
  ]);
});

test('a device the platform has disabled leaves the chat input disabled', async ({ page }) => {
  await openEditor(page, 3);
  await page.getByTestId('ai-chat-button').click();
  const panel = page.getByTestId('ai-chat-panel');
  await expect(panel.getByTestId('chat-unavailable')).toContainText('平台账号未连接');
  await expect(panel.getByTestId('chat-input')).toBeDisabled();
  await expect(panel.getByRole('button', { name: '发送' })).toBeDisabled();
  await panel.screenshot({ path: '../build/ui-ai-chat-unavailable.png' });
  expect(await recordedCalls(page, 'start_ai_prompt_stream')).toHaveLength(0);
});

test('dragging the chat button moves it without opening the panel; a click opens it and a draft outlives closing it', async ({ page }) => {
  await openEditor(page);
  const button = page.getByTestId('ai-chat-button');
  const start = (await button.boundingBox())!;
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x - 300, start.y - 200, { steps: 8 });
  await page.mouse.up();
  const moved = (await button.boundingBox())!;
  expect(start.x - moved.x).toBeGreaterThan(250);
  expect(start.y - moved.y).toBeGreaterThan(150);
  await expect(page.getByTestId('ai-chat-panel')).toHaveCount(0);
  await button.click();
  await expect(page.getByTestId('ai-chat-panel')).toBeVisible();
  await page.getByTestId('chat-input').fill('还没写完的问题');
  await page.getByTestId('ai-chat-panel').getByRole('button', { name: '关闭' }).click();
  await expect(page.getByTestId('ai-chat-panel')).toHaveCount(0);
  await button.click();
  await expect(page.getByTestId('chat-input')).toHaveValue('还没写完的问题');
});

// Whether the control is what a click at its centre reaches, after scrolling it into view.
async function reachable(locator: Locator) {
  await locator.scrollIntoViewIfNeeded();
  return locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return hit !== null && element.contains(hit);
  });
}

for (const preview of ['shown', 'hidden'] as const) {
  test(`at the window's smallest size the open chat leaves every card's expand button reachable (preview ${preview})`, async ({ page }) => {
    const seven = everySection.slice(0, 7);
    await openEditor(page, 1, documentRecord(summary, seven), { width: 1200, height: 760 });
    if (preview === 'hidden') await page.getByRole('button', { name: '隐藏预览' }).click();
    await page.getByTestId('ai-chat-button').click();
    const panel = page.getByTestId('ai-chat-panel');
    await expect(panel).toBeVisible();
    for (const section of seven) {
      const expand = page.locator(`[data-section-id="${section.id}"]`).getByRole('button', { name: '展开模块' });
      expect(await reachable(expand), section.id).toBe(true);
      await expand.click();
      const collapse = page.locator(`[data-section-id="${section.id}"]`).getByRole('button', { name: '收起模块' });
      await expect(collapse).toHaveAttribute('aria-expanded', 'true');
      await collapse.click();
    }
    await page.screenshot({ path: `../build/ui-ai-chat-beside-cards-${preview}.png` });
    // The chat itself stays whole and usable beside the cards.
    for (const control of [panel.getByTestId('chat-input'), panel.getByTestId('chat-send'), panel.getByRole('button', { name: '关闭' })]) {
      expect(await reachable(control)).toBe(true);
    }
  });
}

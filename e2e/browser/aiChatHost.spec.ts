// The editor's chat against the real host: the chat stream runs in build/qv-invoke, whose relay
// reaches the platform double; the model's tool call is stored by the host and the editor reads
// the resume again.
import { expect, test } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { hostWorkspace, relayToHost } from './hostRelay';
import { hostStream } from './importStreams';
import { accountSnapshot } from './platformReplies';
import { connectToPlatformDouble } from './platformSession';

const polished = '五年后端经验，主导支付系统重构。';
const confirmation = '已润色个人简介。';

test('after the reload that follows a tool edit the chat stays open and usable', async ({ page }) => {
  const host = hostWorkspace();
  const created = host.invoke('create_document', { input: { title: '后端工程师简历' } }) as { id: string; sections: { id: string; sectionType: string }[] };
  const summaryId = created.sections.find((section) => section.sectionType === 'summary')!.id;
  const toolCall = { index: 0, id: 'call-1', name: 'updateSection', arguments: JSON.stringify({ sectionId: summaryId, content: { text: polished } }) };
  const platform = await connectToPlatformDouble(host, [
    [{ toolCall }, { done: true, finishReason: 'tool_calls' }],
    [{ delta: confirmation }, { done: true, finishReason: 'stop' }],
  ]);
  try {
    await relayToHost(page, host, (command, args) => (command === 'start_ai_prompt_stream' ? hostStream(host, page, command, args) : undefined));
    await installBridgeDouble(page, {
      answers: {
        get_bootstrap_context: { resolve: desktopBootstrap },
        platform_account: { resolve: accountSnapshot({ deviceStatus: 1 }) },
        list_skills: { resolve: [] },
        get_skill_settings: { resolve: { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 1 } },
      },
      relayed: ['get_document', 'save_document', 'start_ai_prompt_stream', 'cancel_ai_stream'],
      settings: settingsDocument(),
    });
    await page.setViewportSize({ width: 1400, height: 900 });
    await page.goto(`/editor/${created.id}`);
    await expect(page.getByTestId('editor-page')).toBeVisible();

    await page.getByTestId('ai-chat-button').click();
    const input = page.getByTestId('ai-chat-panel').getByTestId('chat-input');
    await expect(input).toBeEnabled();
    await input.fill('润色个人简介');
    await input.press('Enter');
    await expect(page.getByTestId('chat-answer').last()).toHaveText(confirmation);
    await expect(page.getByTestId('chat-edited-parts').last()).toHaveText('简历已修改：个人简介');
    await expect.poll(async () => (await recordedCalls(page, 'get_document')).length).toBe(2);

    await expect(page.getByTestId('editor-page')).toBeVisible();
    await expect(input).toBeEnabled();
    await input.fill('再精简一些');
    await expect(page.getByTestId('ai-chat-panel').getByTestId('chat-send')).toBeEnabled();
    await page.locator(`[data-section-id="${summaryId}"]`).getByRole('button', { name: '展开模块' }).click();
    await expect(page.locator(`[data-section-id="${summaryId}"] textarea`)).toHaveValue(polished);
  } finally {
    await platform.stop();
  }
});

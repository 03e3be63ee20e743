import { cleanup, render, screen } from '@testing-library/react';
import i18n from 'i18next';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { AiToolCall } from '../../desktop/aiStream';
import { initInterfaceTexts } from '../../i18n/texts';
import { ChatMessageView } from './ChatMessageView';

beforeAll(() => initInterfaceTexts());
afterEach(cleanup);

const call = (toolName: string, state: AiToolCall['state'], output: unknown = null): AiToolCall => ({ toolCallId: `${toolName}-${state}-${JSON.stringify(output)}`, toolName, state, input: {}, output, errorText: null });
const section = (title: string, sectionType: string) => ({ success: true, documentId: 'doc-1', sectionId: `s-${sectionType}`, sectionType, title });

describe('an assistant message after stored edits', () => {
  it.each([
    {
      name: 'names each changed section once, in the order the tools ran, and the resume details',
      language: 'zh',
      calls: [
        call('updateSection', 'input-streaming'),
        call('updateSection', 'output-available', section('个人简介', 'summary')),
        call('replaceResumeText', 'output-available', { success: true, appliedCount: 2, skippedCount: 0, patches: [section('工作经历', 'work_experience'), section('个人简介', 'summary')] }),
        call('updateSection', 'output-error', 'section not found: s-edu'),
        call('updateResumeMetadata', 'output-available', { success: true, title: '新标题' }),
      ],
      note: '简历已修改：个人简介、工作经历、简历基本信息',
    },
    { name: 'words the note in English, a section without a title by its kind', language: 'en', calls: [call('updateSection', 'output-available', section('', 'skills')), call('updateResumeMetadata', 'output-available', {})], note: 'Resume changed: Skills, Resume details' },
    { name: 'says nothing when no edit was stored', language: 'zh', calls: [call('updateSection', 'output-error', 'updateSection.content must be a JSON object'), call('searchWeb', 'output-available', section('x', 'summary'))], note: null },
  ])('$name', async ({ language, calls, note }) => {
    await i18n.changeLanguage(language);
    render(<ChatMessageView message={{ id: 'assistant-1', role: 'assistant', content: '已更新。', createdAt: 1, toolCalls: calls }} />);
    expect(screen.queryByTestId('chat-edited-parts')?.textContent ?? null).toBe(note);
  });
});

// The editor's AI texts: the chat assistant and the AI dialogs, loaded with the editor.
import { aiChatGroupsEn } from './aiChat.en';
import { aiChatGroupsZh } from './aiChat.zh';
import { editorAiGroupsEn } from './editorAi.en';
import { editorAiGroupsZh } from './editorAi.zh';
import type { ScreenTexts } from './textInstance';

export const editorTexts: ScreenTexts = {
  zh: [aiChatGroupsZh, editorAiGroupsZh],
  en: [aiChatGroupsEn, editorAiGroupsEn],
};

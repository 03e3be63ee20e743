import type { TextTable } from './merge';

export const aiChatGroupsEn: TextTable = {
  aiChat: {
    open: 'AI Assistant',
    title: 'AI Resume Assistant',
    close: 'Close',
    newChat: 'New Chat',
    sessions: 'Sessions',
    deleteSession: 'Delete session',
    emptyConversation: 'Tell me how to improve your resume, for example "Polish my summary".',
    placeholder: 'Type a message. Enter sends, Shift+Enter adds a line',
    send: 'Send',
    thinkingToggle: 'Deep thinking',
    copy: 'Copy',
    copied: 'Copied',
    replying: 'Replying…',
    editedParts: 'Resume changed: {parts}',
    resumeDetails: 'Resume details',
    partSeparator: ', ',
    notConnected: {
      title: 'Platform Account Not Connected',
      hint: 'Reconnect your platform account in Settings to use the AI assistant.',
    },
    error: {
      failed: 'The AI reply failed. Please try again.',
      apiKey: 'AI runtime is missing a valid API key. Open Settings > AI and save the credential again.',
      rateLimited: 'The current AI provider is rate limited right now. Wait a moment and try again.',
      timedOut: 'The AI runtime timed out before completing the reply. Check the network or provider settings and retry.',
      unreachable: 'The desktop runtime could not reach the configured AI endpoint. Check Base URL, network access, and provider status.',
    },
  },
};

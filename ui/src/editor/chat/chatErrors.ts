import { hostMessageText } from '../../i18n/hostMessages';

// A failed reply as the panel words it: known kinds of failure get a hint of what to check,
// anything else shows the host's own message. A reply that stored an edit before it failed
// ends with the host's note of the changed sections, which stays however the failure reads:
// without it the user would take the failure for an untouched resume.
export type ChatErrorKind = 'failed' | 'apiKey' | 'rateLimited' | 'timedOut' | 'unreachable';

const RULES: { kind: ChatErrorKind; needles: string[] }[] = [
  { kind: 'apiKey', needles: ['api key', 'credential', 'secret'] },
  { kind: 'rateLimited', needles: ['429', 'rate'] },
  { kind: 'timedOut', needles: ['timeout', 'timed out'] },
  { kind: 'unreachable', needles: ['network', 'connect'] },
];

export function classifyChatError(message: string): { kind: ChatErrorKind } | { text: string } {
  if (message.trim() === '') return { kind: 'failed' };
  const lower = message.toLowerCase();
  const rule = RULES.find(({ needles }) => needles.some((needle) => lower.includes(needle)));
  return rule ? { kind: rule.kind } : { text: message };
}

const STORED_EDITS_NOTE = '（简历已修改：';

export function chatErrorText(message: string, t: (key: string) => string, language: string): string {
  const at = message.lastIndexOf(STORED_EDITS_NOTE);
  const failure = at < 0 ? message : message.slice(0, at);
  // The note is worded behind a one-character stand-in for the failure it follows.
  const note = at < 0 ? '' : hostMessageText(`-${message.slice(at)}`, language).slice(1);
  const classified = classifyChatError(failure);
  return ('text' in classified ? hostMessageText(classified.text, language) : t(`aiChat.error.${classified.kind}`)) + note;
}

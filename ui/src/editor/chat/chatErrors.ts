// A failed reply as the panel words it: known kinds of failure get a hint of what to check,
// anything else shows the host's own message.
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

export function chatErrorText(message: string, t: (key: string) => string): string {
  const classified = classifyChatError(message);
  return 'text' in classified ? classified.text : t(`aiChat.error.${classified.kind}`);
}

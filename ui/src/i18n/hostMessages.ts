// The host's messages in the interface's language: a message the host's lists hold is worded
// from its entry, the parts the host filled in worded the same way where they are messages too
// (a body failure's cause); anything else (a library's own text) stays as the host sent it.
import { hostMessagesEn } from './hostMessages.en';
import { hostMessagesZh } from './hostMessages.zh';

const wordings: Record<string, Record<string, string>> = { en: hostMessagesEn, zh: hostMessagesZh };

const escaped = (text: string) => text.replace(/[.*+?^$()|[\]\\]/g, '\\$&');

// Each message as a pattern with its "{name}" parts caught, the names in order.
const patterns = Object.keys(hostMessagesZh).map((message) => {
  const names = Array.from(message.matchAll(/\{(\w+)\}/g), (found) => found[1]);
  const source = escaped(message).replace(/\{\w+\}/g, '(.+)');
  return { message, names, pattern: new RegExp(`^${source}$`, 's') };
});

export function hostMessageText(text: string, language: string): string {
  const wording = wordings[language] ?? wordings.zh;
  for (const { message, names, pattern } of patterns) {
    const found = pattern.exec(text);
    if (!found) continue;
    // One pass over the wording, so a filled-in part that holds another part's mark stays as it is.
    return wording[message].replace(/\{(\w+)\}/g, (mark, name: string) => {
      const index = names.indexOf(name);
      return index < 0 ? mark : hostMessageText(found[index + 1], language);
    });
  }
  return text;
}

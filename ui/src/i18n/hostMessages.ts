// The host's messages in the interface's language: a message the host's lists hold is worded
// from its entry, the parts the host filled in worded the same way where they are messages too
// (a body failure's cause); anything else (a library's own text) stays as the host sent it.
import type { HostWordings } from './hostWordings';

// One wording file a host list, named for it: src/jobs/job_messages.h is worded in host/jobMessages.ts.
export const hostWordingFiles = import.meta.glob<HostWordings>('./host/*.ts', { eager: true, import: 'wordings' });
export const hostWordings: HostWordings = Object.assign({}, ...Object.values(hostWordingFiles));

const escaped = (text: string) => text.replace(/[.*+?^$()|[\]\\]/g, '\\$&');
const fixedText = (message: string) => message.replace(/\{\w+\}/g, '').length;

// Each message as a pattern with its "{name}" parts caught, the names in order; the messages
// with the most fixed text first, so "failed to read settings: {cause}" is tried before
// "failed to read {what}: {cause}". A part reaches only as far as the first place the rest fits,
// since a cause often holds the separator itself ("update endpoint {endpoint}: {cause}" with a
// cause of "…JSON: at line 1…") while what comes before it rarely does.
// A part named for a kind of value takes only that kind, so "{method} {url} failed: {detail}"
// does not read a database's "UNIQUE constraint failed: …".
const partShapes: Record<string, string> = {
  method: '(?:GET|HEAD|POST|PUT|PATCH|DELETE|OPTIONS|PROPFIND|MKCOL|MOVE|COPY)',
  url: '\\S+',
};
const patterns = Object.keys(hostWordings)
  .sort((one, other) => fixedText(other) - fixedText(one))
  .map((message) => {
    const names = Array.from(message.matchAll(/\{(\w+)\}/g), (found) => found[1]);
    const source = escaped(message).replace(/\{(\w+)\}/g, (_mark, name: string) => `(${partShapes[name] ?? '.+?'})`);
    return { message, names, pattern: new RegExp(`^${source}$`, 's') };
  });

export function hostMessageText(text: string, language: string): string {
  const tongue = language === 'en' ? 'en' : 'zh';
  for (const { message, names, pattern } of patterns) {
    const found = pattern.exec(text);
    if (!found) continue;
    // One pass over the wording, so a filled-in part that holds another part's mark stays as it is.
    return hostWordings[message][tongue].replace(/\{(\w+)\}/g, (mark, name: string) => {
      const index = names.indexOf(name);
      return index < 0 ? mark : hostMessageText(found[index + 1], language);
    });
  }
  return text;
}

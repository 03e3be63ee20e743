// A line the Radar shows: one of its own texts by key, or a message the engine or host worded.
import { engineMessageText } from '../engineMessages';

export type ViewMessage = { key: string } | { text: string };

export function messageText(message: ViewMessage, t: (key: string) => string, language: string): string {
  return 'key' in message ? t(message.key) : engineMessageText(message.text, language);
}

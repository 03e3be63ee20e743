// The line a failed generation shows: known causes in the user's words, anything else as the
// cause's own message, a message of the host's lists in the interface's language.
import i18next from 'i18next';
import { hostMessageText } from '../../i18n/hostMessages';

type Translate = (key: string) => string;

function messageChain(error: unknown): string[] {
  const messages: string[] = [];
  let current: unknown = error;
  for (let depth = 0; depth < 5 && current !== undefined && current !== null; depth += 1) {
    messages.push(current instanceof Error ? current.message : String(current));
    current = current instanceof Error ? current.cause : undefined;
  }
  return messages;
}

const OUTSIDE_DESKTOP = /Desktop bridge is not available|outside the desktop runtime/;

export function describeGenerationError(error: unknown, fallback: string, translate: Translate = (key) => i18next.t(key), language = i18next.language): string {
  const [message = ''] = messageChain(error);
  if (message.trim() === '') return fallback;
  if (messageChain(error).some((text) => OUTSIDE_DESKTOP.test(text))) return translate('aiGeneration.errors.notDesktop');
  const lower = message.toLowerCase();
  if (lower.includes('failed to parse ai response')) return translate('aiGeneration.errors.unparsable');
  if (['api key', 'credential', 'secret'].some((word) => lower.includes(word))) return translate('aiGeneration.errors.apiKey');
  if (lower.includes('timeout') || lower.includes('timed out')) return translate('aiGeneration.errors.timeout');
  if (lower.includes('network') || lower.includes('connect')) return translate('aiGeneration.errors.network');
  return hostMessageText(message, language);
}

import i18next from 'i18next';
import { hostMessageText } from '../i18n/hostMessages';

// The text of a failure as the host or a library reported it: host commands reject with a
// message string, everything else with an Error. Code that tells failures apart by the host's
// message compares this one.
export function hostErrorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}

// A failure as the user reads it: a message of the host's lists in the interface's language,
// anything else as it was reported.
export function errorText(error: unknown): string {
  return hostMessageText(hostErrorText(error), i18next.language);
}

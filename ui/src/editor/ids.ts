// Ids the interface makes for sections and list items: time in base 36, a hyphen and up to
// seven random base-36 digits. The host stores them as sent.
export function makeClientId(): string {
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 9)}`;
}

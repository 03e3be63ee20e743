// A host message in each language of the interface, keyed by the message as the host sends it;
// "{name}" parts carry what the host filled in.
export type HostWordings = Record<string, { en: string; zh: string }>;

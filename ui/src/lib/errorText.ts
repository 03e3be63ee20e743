// The text of a failure as the host or a library reported it: host commands reject with a
// message string, everything else with an Error.
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}

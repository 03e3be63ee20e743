// Credit amounts arrive in thousandths; whole amounts show without decimals.
export function formatCredits(milli: number): string {
  if (!Number.isFinite(milli)) return '0';
  const credits = milli / 1000;
  return Number.isInteger(credits) ? String(credits) : credits.toFixed(2);
}

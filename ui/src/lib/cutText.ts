// Cutting a text to a limit counted in UTF-16 code units, the unit the stored limits are written
// in. A cut never splits a surrogate pair: half a character is not valid text, and the host
// refuses a whole call that carries one.
export function cutText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const last = text.charCodeAt(limit - 1);
  const splitsPair = last >= 0xd800 && last <= 0xdbff;
  return text.slice(0, splitsPair ? limit - 1 : limit);
}

// A cut that shows it happened: the kept part and an ellipsis.
export function cutWithEllipsis(text: string, limit: number): string {
  return text.length <= limit ? text : `${cutText(text, limit)}…`;
}

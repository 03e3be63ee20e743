// Analysis answers carry prose for the reader and one JSON block between two fixed markers. The
// prose is what comes before the start marker; the block only counts when both markers stand in
// order.
export interface MarkedAnswer {
  readable: string;
  block: string | null;
}

export function splitMarkedAnswer(text: string, startMarker: string, endMarker: string): MarkedAnswer {
  const start = text.indexOf(startMarker);
  if (start < 0) return { readable: text.trim(), block: null };
  const readable = text.slice(0, start).trim();
  const end = text.indexOf(endMarker, start + startMarker.length);
  if (end < 0) return { readable, block: null };
  return { readable, block: text.slice(start + startMarker.length, end).trim() };
}

export function parseBlock(block: string | null): unknown {
  if (block === null) return undefined;
  try {
    return JSON.parse(block) as unknown;
  } catch {
    return undefined;
  }
}

export function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

// Languages are told apart by the CJK ideographs of the unified block and its extension A.
export function hasHanCharacter(text: string): boolean {
  return /[\u3400-\u9fff]/.test(text);
}

// Small readings shared by the analysis flows.
export function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

// Languages are told apart by the CJK ideographs of the unified block and its extension A.
export function hasHanCharacter(text: string): boolean {
  return /[\u3400-\u9fff]/.test(text);
}

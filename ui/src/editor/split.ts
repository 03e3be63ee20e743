// The share of the editor column beside the preview, in percent, and where it is kept.
export const SPLIT_STORAGE_KEY = 'vendrasi.editor.split-percent';
export const DEFAULT_SPLIT = 52;
const MIN_SPLIT = 25;
const MAX_SPLIT = 75;
const MIN_EDITOR_PX = 380;
const MIN_PREVIEW_PX = 340;

// The bounds narrow to keep 380 px for the editor and 340 px for the preview, unless the
// container is too narrow for both, where the plain bounds stay.
export function clampSplitPercent(value: number, containerWidth: number): number {
  if (!Number.isFinite(value)) return DEFAULT_SPLIT;
  let low = MIN_SPLIT;
  let high = MAX_SPLIT;
  if (containerWidth > 0) {
    const editorFloor = (MIN_EDITOR_PX / containerWidth) * 100;
    const previewCeiling = 100 - (MIN_PREVIEW_PX / containerWidth) * 100;
    if (editorFloor <= previewCeiling) {
      low = Math.max(low, editorFloor);
      high = Math.min(high, previewCeiling);
    }
  }
  return Math.min(high, Math.max(low, value));
}

export function readStoredSplit(storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage): number {
  try {
    const text = storage?.getItem(SPLIT_STORAGE_KEY);
    if (text === null || text === undefined || text.trim() === '') return DEFAULT_SPLIT;
    const value = Number(text);
    return Number.isFinite(value) ? Math.min(MAX_SPLIT, Math.max(MIN_SPLIT, value)) : DEFAULT_SPLIT;
  } catch {
    return DEFAULT_SPLIT;
  }
}

export function writeStoredSplit(value: number, storage: Pick<Storage, 'setItem'> | undefined = globalThis.localStorage): void {
  try {
    storage?.setItem(SPLIT_STORAGE_KEY, String(value));
  } catch {
    // A full or refused storage only loses the remembered split.
  }
}

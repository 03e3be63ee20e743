// The PDFs made for previews, shared with the export dialog: the newest 8, by content key and
// by whether the PDF was anonymised.
export interface PreviewPdfEntry {
  key: string;
  mode: string;
  bytes: number[];
  bytesWritten: number;
  anonymized: boolean;
}

export const PREVIEW_PDF_CACHE_LIMIT = 8;

const entries = new Map<string, PreviewPdfEntry>();

function cacheKey(key: string, anonymized: boolean): string {
  return `${key}|${anonymized ? 'anonymized' : 'plain'}`;
}

export function lookupPreviewPdf(key: string, mode: string, anonymized: boolean): PreviewPdfEntry | null {
  const entry = entries.get(cacheKey(key, anonymized));
  return entry && entry.mode === mode ? entry : null;
}

export function storePreviewPdf(entry: PreviewPdfEntry): void {
  const name = cacheKey(entry.key, entry.anonymized);
  entries.delete(name);
  entries.set(name, entry);
  while (entries.size > PREVIEW_PDF_CACHE_LIMIT) entries.delete(entries.keys().next().value as string);
}

export function clearPreviewPdfCache(): void {
  entries.clear();
}

export function previewPdfCacheKeys(): string[] {
  return [...entries.keys()];
}

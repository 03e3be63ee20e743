// What the two dialogs do with a chosen file: a JSON file this program exported is imported
// here; the other kinds need the AI parsing, which is not available, and say so.
import { DesktopUnavailableError } from '../../../desktop/bridge';
import { detectResumeFileKind, importExportedResumeJson } from '../../../import/importExportedResumeJson';
import { errorText } from '../../../lib/errorText';
import type { DocumentRecord } from '../../../records/document';

export function canImportHere(file: File | null): boolean {
  return file !== null && detectResumeFileKind(file.name) === 'json';
}

export function needsAi(file: File | null): boolean {
  return file !== null && !canImportHere(file);
}

export function importChosenFile(file: File, t: (key: string) => string): Promise<DocumentRecord> {
  return importExportedResumeJson(file, t('import.invalidFormat'));
}

// A page outside the desktop program has no host to store into; the bridge's own error says little.
export function describeImportError(error: unknown, fallback: string): string {
  if (error instanceof DesktopUnavailableError) return '当前页面不在桌面运行环境中，无法创建本地简历，请在桌面应用窗口中操作。';
  if (!(error instanceof Error) && typeof error !== 'string') return fallback;
  const text = errorText(error);
  return text === '' ? fallback : text;
}

// Helpers of the export dialog: the suggested file name, the bytes of the text formats, and
// the shell's save dialog.
import { invokeCommand } from '../desktop/bridge';
import { writeExportFile } from '../desktop/client';
import type { Resume } from '../records/document';
import { buildPrintDocument } from '../print/document/buildPrintDocument';
import type { ExportFormatValue } from './exportFormats';
import { resumeToMarkdown } from './markdown';
import { resumeToPlainText } from './plainText';

export function utf8Bytes(text: string): number[] {
  return Array.from(new TextEncoder().encode(text));
}

// Characters no file name may hold on the desktop's file systems.
const FORBIDDEN_FILE_NAME_CHARACTERS = /[<>:"/\\|?*\u0000-\u001f]/g;

export function sanitizeFileStem(text: string): string {
  const stem = text.trim().replace(FORBIDDEN_FILE_NAME_CHARACTERS, '-');
  return stem === '' ? 'resume' : stem;
}

export function exportTimestamp(date: Date): string {
  const two = (value: number) => String(value).padStart(2, '0');
  return `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}-${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: { name: string; extensions: string[] }[];
}

export async function openSaveDialog(options: SaveDialogOptions): Promise<string | string[] | null> {
  try {
    return await invokeCommand<string | string[] | null>('plugin:dialog|save', { options: Object.freeze({ ...options }) });
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    throw new Error(`Native save dialog is unavailable: ${message}`);
  }
}

export function chosenPath(answer: string | string[] | null | undefined): string | null {
  const path = Array.isArray(answer) ? answer[0] : answer;
  return typeof path === 'string' && path !== '' ? path : null;
}

export async function textFormatBytes(format: Exclude<ExportFormatValue, 'pdf'>, copy: Resume): Promise<number[]> {
  switch (format) {
    case 'html':
      return utf8Bytes(await buildPrintDocument(copy, false));
    case 'markdown':
      return utf8Bytes(resumeToMarkdown(copy));
    case 'txt':
      return utf8Bytes(resumeToPlainText(copy));
    case 'json':
      return utf8Bytes(JSON.stringify(copy, null, 2));
  }
}

export interface ExportFileResult {
  outputPath: string;
}

export async function writeExport(outputPath: string, expectedExtension: string, bytes: number[]): Promise<ExportFileResult> {
  const result = (await writeExportFile({ outputPath, expectedExtension, bytes })) as Partial<ExportFileResult> | null;
  return { outputPath: typeof result?.outputPath === 'string' ? result.outputPath : outputPath };
}

// Makes a new resume from a JSON file that this program's export wrote (a whole resume with its
// theme and sections), or one in the older stored shape (section types, a metadata block).
import { importDocument } from '../desktop/client';
import type { DocumentRecord } from '../records/document';
import type { ImportDocumentInput, ImportSectionInput } from '../records/documentInputs';
import { hostErrorText } from '../lib/errorText';
import { isRecord } from '../templates/values';
import { readTextFile } from './fileReading';
import { rejectedFileError } from './importErrors';

export const MAX_RESUME_FILE_BYTES = 10 * 1024 * 1024;

export type ResumeFileKind = 'json' | 'markdown' | 'docx' | 'pdf' | 'image' | 'unsupported';

export function detectResumeFileKind(name: string): ResumeFileKind {
  const lower = name.toLowerCase();
  if (lower.endsWith('.json')) return 'json';
  if (lower.endsWith('.md') || lower.endsWith('.markdown')) return 'markdown';
  if (lower.endsWith('.docx')) return 'docx';
  if (lower.endsWith('.pdf')) return 'pdf';
  if (['.png', '.jpg', '.jpeg', '.webp'].some((ending) => lower.endsWith(ending))) return 'image';
  return 'unsupported';
}

// The message is shown to the user as it is: the caller gives it in the interface's language.
export class ResumeFormatError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ResumeFormatError';
  }
}

const LEGACY_TYPES: Record<string, string> = { personalInfo: 'personal_info', workExperience: 'work_experience' };

function given(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

function themeJsonOf(value: Record<string, unknown>): string | undefined {
  const text = given(value.themeJson);
  if (text !== undefined) return text;
  if (isRecord(value.theme)) return JSON.stringify(value.theme);
  if (isRecord(value.themeConfig)) return JSON.stringify(value.themeConfig);
  return undefined;
}

export function exportedResumeInput(text: string, invalidFormat: string): ImportDocumentInput {
  const value: unknown = JSON.parse(text);
  if (!isRecord(value) || !Array.isArray(value.sections)) throw new ResumeFormatError(invalidFormat);
  const metadata = isRecord(value.metadata) ? value.metadata : {};
  const pick = (key: string) => given(value[key]) ?? given(metadata[key]);
  const sections: ImportSectionInput[] = value.sections.map((section: unknown, position: number) => {
    if (!isRecord(section)) throw new ResumeFormatError(invalidFormat);
    const type = given(section.sectionType) ?? given(section.type) ?? 'custom';
    return {
      sectionType: LEGACY_TYPES[type] ?? type,
      title: given(section.title) ?? 'custom',
      sortOrder: typeof section.sortOrder === 'number' ? section.sortOrder : position,
      visible: typeof section.visible === 'boolean' ? section.visible : true,
      content: isRecord(section.content) ? section.content : {},
    };
  });
  const input: ImportDocumentInput = {
    title: pick('title') ?? 'Imported Resume',
    targetJobTitle: pick('targetJobTitle') ?? null,
    targetCompany: pick('targetCompany') ?? null,
    sections,
  };
  const template = pick('template');
  const language = pick('language');
  const themeJson = themeJsonOf(value);
  if (template !== undefined) input.template = template;
  if (language !== undefined) input.language = language;
  if (themeJson !== undefined) input.themeJson = themeJson;
  return input;
}

export async function importExportedResumeJson(file: Blob, invalidFormat: string): Promise<DocumentRecord> {
  const input = exportedResumeInput(await readTextFile(file), invalidFormat);
  try {
    return (await importDocument(input as unknown as Record<string, unknown>)) as DocumentRecord;
  } catch (failure) {
    throw rejectedFileError(hostErrorText(failure)) ?? failure;
  }
}

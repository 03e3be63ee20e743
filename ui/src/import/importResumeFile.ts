// Makes a new resume from a file: JSON in the parser's shape is read here; Markdown and Word go
// to the host's streamed parser; PDFs (as text, or as page pictures when they hold next to no
// text) and pictures go to the model with the import prompt. Nothing is stored unless every
// step before `import_document` succeeded.
import { getRelayAiSettings, parseMarkdownResumeViaStream, type AiStreamEvent, type RelayAiSettings } from '../desktop/aiStream';
import { importDocument } from '../desktop/client';
import type { DocumentRecord } from '../records/document';
import type { ImportDocumentInput } from '../records/documentInputs';
import { isRecord } from '../templates/values';
import { docxParagraphsToMarkdown, readDocxParagraphs } from './docxReader';
import { fileBaseName, readFileBytes, readTextFile } from './fileReading';
import { buildImportDocumentInput } from './importDocumentInput';
import { ResumeImportError, throwIfCancelled } from './importErrors';
import { pdfModelRequest, pictureModelRequest, requestResumeJson, type CutOffAnswerConsent, type ModelRequest, type PdfOpener } from './modelRequest';
import { detectResumeFileKind } from './importExportedResumeJson';
import type { ImportProgress, ImportStage } from './importProgress';
import { normalizeImportedResume } from './normalizeImportedResume';
import { ensurePicturesMaySend, type UnmaskedPictureConsent } from './pictureConsent';
import { UnreadableResumeAnswerError } from './resumeAnswer';
import { RESUME_IMPORT_SYSTEM_PROMPT } from './resumeImportPrompt';

export type ImportLanguage = 'zh' | 'en';

export interface ResumeImportOptions {
  template?: string | null;
  language?: ImportLanguage;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
  onProgress?: (progress: ImportProgress) => void;
  // Aborting stops the import: the model request is cancelled and nothing is stored.
  signal?: AbortSignal;
  // How a PDF is opened; the dialogs hand in the page's PDF reader.
  openPdf?: PdfOpener;
  // Asked before pictures or scanned pages leave while masking is on.
  confirmUnmaskedPictures?: UnmaskedPictureConsent;
  // Asked before the readable part of a cut-off answer is stored.
  confirmCutOffAnswer?: CutOffAnswerConsent;
}

export function resumeImportLanguage(language: string): ImportLanguage {
  return language.toLowerCase().startsWith('zh') ? 'zh' : 'en';
}

type Report = (stage: ImportStage, completed: number, total: number, event?: AiStreamEvent) => void;

function reporter(file: File, onProgress: ResumeImportOptions['onProgress']): Report {
  return (stage, completed, total, event) => onProgress?.({ stage, completed, total, fileName: file.name, ...(event ? { event } : {}) });
}

async function store(input: ImportDocumentInput, report: Report, signal: AbortSignal | undefined): Promise<DocumentRecord> {
  throwIfCancelled(signal);
  report('saving', 0, 1);
  const record = (await importDocument(input as unknown as Record<string, unknown>)) as DocumentRecord;
  report('saving', 1, 1);
  return record;
}

async function importParserJson(file: File, options: ResumeImportOptions, report: Report): Promise<DocumentRecord> {
  report('validating', 0, 1);
  const value: unknown = JSON.parse(await readTextFile(file));
  if (!isRecord(value)) throw new Error('Invalid JSON resume format.');
  report('parsing', 0, 1);
  const resume = normalizeImportedResume(value);
  report('parsing', 1, 1);
  const input = buildImportDocumentInput(resume, { ...target(options), fallbackTitle: fileBaseName(file.name) });
  return store(input, report, options.signal);
}

function target(options: ResumeImportOptions) {
  return { language: options.language ?? 'zh', template: options.template, targetJobTitle: options.targetJobTitle, targetCompany: options.targetCompany };
}

async function importText(file: File, text: string, options: ResumeImportOptions, report: Report): Promise<DocumentRecord> {
  report('parsing', 0, 1);
  const settings = await getRelayAiSettings();
  const language = options.language ?? 'zh';
  // A cancelled parse is stopped on the host and still waited for to its end, so nothing of it
  // runs on once the import has given up.
  let parsed: unknown;
  try {
    parsed = await parseMarkdownResumeViaStream(
      { content: text, provider: settings.provider, model: settings.model, locale: language === 'zh' ? 'zh-CN' : 'en-US', sourceKind: 'md' },
      { onEvent: (event) => report('parsing', 0, 1, event), signal: options.signal },
    );
  } catch (failure) {
    throwIfCancelled(options.signal);
    throw failure;
  }
  throwIfCancelled(options.signal);
  report('parsing', 1, 1);
  const document = isRecord(parsed) ? parsed : {};
  const sections = Array.isArray(document.sections) ? document.sections.filter(isRecord) : [];
  // A parse that found no section at all would store an empty resume.
  if (sections.length === 0) throw new UnreadableResumeAnswerError(language);
  const given = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
  const input: ImportDocumentInput = {
    title: given(document.title) ?? fileBaseName(file.name),
    template: options.template || given(document.template) || 'classic',
    language: resumeImportLanguage(given(document.language) ?? language),
    targetJobTitle: options.targetJobTitle || null,
    targetCompany: options.targetCompany || null,
    sections: sections.map((section, position) => ({
      sectionType: String(section.sectionType),
      title: String(section.title),
      content: section.content,
      sortOrder: position,
      visible: true,
    })),
  };
  return store(input, report, options.signal);
}

const TEXT_PROMPT = 'Below is the full text extracted from a resume PDF. Extract all resume information using the EXACT JSON schema from the system prompt.';

async function modelRequestFor(file: File, kind: 'pdf' | 'image', settings: RelayAiSettings, options: ResumeImportOptions, report: Report): Promise<ModelRequest> {
  const needVision = async (code: 'vision_model_required_for_image' | 'vision_model_required_for_scanned_pdf') => {
    if (settings.resumeImportVisionModel.trim() === '') throw new ResumeImportError(code);
    await ensurePicturesMaySend(options.confirmUnmaskedPictures);
  };
  if (kind === 'image') {
    await needVision('vision_model_required_for_image');
    return pictureModelRequest(file);
  }
  return pdfModelRequest(await readFileBytes(file), {
    openPdf: options.openPdf,
    textPrompt: TEXT_PROMPT,
    beforePictures: () => needVision('vision_model_required_for_scanned_pdf'),
    report,
    signal: options.signal,
  });
}

async function importByModel(file: File, kind: 'pdf' | 'image', options: ResumeImportOptions, report: Report): Promise<DocumentRecord> {
  report('validating', 0, 1);
  const settings = await getRelayAiSettings();
  const request = await modelRequestFor(file, kind, settings, options, report);
  report('validating', 1, 1);
  report('parsing', 0, 1);
  const value = await requestResumeJson(request, settings, RESUME_IMPORT_SYSTEM_PROMPT, options.signal, (event) => report('parsing', 0, 1, event), options.confirmCutOffAnswer);
  report('parsing', 1, 1);
  if (!value) throw new UnreadableResumeAnswerError(options.language ?? 'zh');
  const input = buildImportDocumentInput(normalizeImportedResume(value), { ...target(options), fallbackTitle: fileBaseName(file.name) });
  return store(input, report, options.signal);
}

export async function importResumeFile(file: File, options: ResumeImportOptions = {}): Promise<DocumentRecord> {
  const report = reporter(file, options.onProgress);
  const kind = detectResumeFileKind(file.name);
  switch (kind) {
    case 'json':
      return importParserJson(file, options, report);
    case 'markdown': {
      report('validating', 0, 1);
      const text = await readTextFile(file);
      report('validating', 1, 1);
      return importText(file, text, options, report);
    }
    case 'docx': {
      report('validating', 0, 1);
      const markdown = docxParagraphsToMarkdown(await readDocxParagraphs(await readFileBytes(file)));
      report('validating', 1, 1);
      return importText(file, markdown, options, report);
    }
    case 'pdf':
    case 'image':
      return importByModel(file, kind, options, report);
    default:
      throw new Error('Unsupported resume file type. Accepted: JSON, Markdown, Word (.docx), PDF, PNG, JPG, WebP.');
  }
}

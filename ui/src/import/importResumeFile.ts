// Makes a new resume from a file: JSON in the parser's shape is read here; Markdown and Word go
// to the host's streamed parser; PDFs (as text, or as page pictures when they hold next to no
// text) and pictures go to the model with the import prompt. Nothing is stored unless every
// step before `import_document` succeeded.
import { getRelayAiSettings, makeRequestId, parseMarkdownResumeViaStream, runAiPromptStream, type AiStreamEvent, type RelayAiSettings } from '../desktop/aiStream';
import { cancelAiStream, importDocument } from '../desktop/client';
import type { LoadedPdf } from '../print/pageReading/loadPdf';
import type { DocumentRecord } from '../records/document';
import type { ImportDocumentInput } from '../records/documentInputs';
import { isRecord } from '../templates/values';
import { docxParagraphsToMarkdown, readDocxParagraphs } from './docxReader';
import { fileBaseName, readFileAsDataUrl, readFileBytes } from './fileReading';
import { buildImportDocumentInput } from './importDocumentInput';
import { ResumeImportError, throwIfCancelled, untilCancelled } from './importErrors';
import { detectResumeFileKind } from './importExportedResumeJson';
import type { ImportProgress, ImportStage } from './importProgress';
import { parseModelJson } from './modelJson';
import { normalizeImportedResume } from './normalizeImportedResume';
import { ensurePicturesMaySend, type UnmaskedPictureConsent } from './pictureConsent';
import { RESUME_IMPORT_SYSTEM_PROMPT } from './resumeImportPrompt';

export type ImportLanguage = 'zh' | 'en';
export type PdfOpener = (bytes: Uint8Array) => Promise<LoadedPdf>;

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
}

// A PDF whose text is this short is taken for a scan and read from its page pictures.
export const SCANNED_PDF_TEXT_LIMIT = 200;
const PAGE_SCALE = 2;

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
  const value: unknown = JSON.parse(await file.text());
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
  // The host ignores cancelling for this stream, so a cancelled parse is only no longer waited for.
  const parsed = await untilCancelled(
    parseMarkdownResumeViaStream(
      { content: text, provider: settings.provider, model: settings.model, locale: language === 'zh' ? 'zh-CN' : 'en-US', sourceKind: 'md' },
      { onEvent: (event) => report('parsing', 0, 1, event) },
    ),
    options.signal,
  );
  report('parsing', 1, 1);
  const document = isRecord(parsed) ? parsed : {};
  const sections = Array.isArray(document.sections) ? document.sections.filter(isRecord) : [];
  // A parse that found no section at all would store an empty resume.
  if (sections.length === 0) throw new Error('Failed to parse AI response as resume JSON.');
  const given = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
  const input: ImportDocumentInput = {
    title: given(document.title) ?? fileBaseName(file.name),
    template: options.template || given(document.template) || 'classic',
    language: given(document.language) ?? language,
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

const MEDIA_TYPES = ['application/pdf', 'image/png', 'image/jpeg', 'image/webp'];
const MEDIA_BY_ENDING: [string, string][] = [['.pdf', 'application/pdf'], ['.png', 'image/png'], ['.jpg', 'image/jpeg'], ['.jpeg', 'image/jpeg'], ['.webp', 'image/webp']];

function mediaTypeOf(file: File): string {
  const own = file.type.trim().toLowerCase();
  if (MEDIA_TYPES.includes(own)) return own;
  const lower = file.name.toLowerCase();
  const byEnding = MEDIA_BY_ENDING.find(([ending]) => lower.endsWith(ending));
  if (!byEnding) throw new Error('Unsupported resume file type. Accepted: PDF, PNG, JPG, WebP.');
  return byEnding[1];
}

interface ModelRequest {
  prompt: string;
  images: string[];
  needsVision: boolean;
}

const TEXT_PROMPT = 'Below is the full text extracted from a resume PDF. Extract all resume information using the EXACT JSON schema from the system prompt.';
const PAGES_PROMPT = 'Extract all resume information from these resume page images. Use the EXACT JSON schema from the system prompt.';
const PICTURE_PROMPT = 'Extract all resume information from this image. Use the EXACT JSON schema from the system prompt.';

async function defaultPdfOpener(bytes: Uint8Array): Promise<LoadedPdf> {
  const { openResumePdf } = await import('./openResumePdf');
  return openResumePdf(bytes);
}

async function pdfRequest(file: File, settings: RelayAiSettings, options: ResumeImportOptions, report: Report): Promise<ModelRequest> {
  const pdf = await (options.openPdf ?? defaultPdfOpener)(await readFileBytes(file));
  try {
    const pages = pdf.pageCount;
    report('extracting', 0, pages);
    const texts = await pdf.extractText();
    for (let page = 1; page <= pages; page += 1) report('extracting', page, pages);
    const text = texts.map((page) => page.text).join('\n').trim();
    if (text.length > SCANNED_PDF_TEXT_LIMIT) return { prompt: `${TEXT_PROMPT}\n\n---\n${text}\n---`, images: [], needsVision: false };
    if (settings.resumeImportVisionModel.trim() === '') throw new ResumeImportError('vision_model_required_for_scanned_pdf');
    await ensurePicturesMaySend(options.confirmUnmaskedPictures);
    report('rendering', 0, pages);
    const images: string[] = [];
    for (let page = 0; page < pages; page += 1) {
      throwIfCancelled(options.signal);
      images.push((await pdf.renderPage(page, PAGE_SCALE)).dataUrl);
      report('rendering', page + 1, pages);
    }
    if (images.length === 0) throw new Error('Failed to render PDF pages for resume parsing.');
    return { prompt: PAGES_PROMPT, images, needsVision: true };
  } finally {
    await pdf.close().catch(() => undefined);
  }
}

async function pictureRequest(file: File, settings: RelayAiSettings, options: ResumeImportOptions): Promise<ModelRequest> {
  if (settings.resumeImportVisionModel.trim() === '') throw new ResumeImportError('vision_model_required_for_image');
  await ensurePicturesMaySend(options.confirmUnmaskedPictures);
  return { prompt: PICTURE_PROMPT, images: [await readFileAsDataUrl(file)], needsVision: true };
}

// Runs one prompt stream; aborting the signal cancels it on the host.
export async function runCancellablePrompt(input: Record<string, unknown>, signal: AbortSignal | undefined, onEvent: (event: AiStreamEvent) => void): Promise<string> {
  throwIfCancelled(signal);
  const requestId = makeRequestId('desktop-ai');
  const cancel = () => void cancelAiStream(requestId).catch((error: unknown) => console.warn('Failed to cancel the AI stream:', error));
  signal?.addEventListener('abort', cancel, { once: true });
  try {
    return await untilCancelled(runAiPromptStream({ ...input, requestId }, { signal, onEvent }), signal);
  } finally {
    signal?.removeEventListener('abort', cancel);
  }
}

async function importByModel(file: File, kind: 'pdf' | 'image', options: ResumeImportOptions, report: Report): Promise<DocumentRecord> {
  report('validating', 0, 1);
  const settings = await getRelayAiSettings();
  mediaTypeOf(file);
  const request = kind === 'pdf' ? await pdfRequest(file, settings, options, report) : await pictureRequest(file, settings, options);
  report('validating', 1, 1);
  report('parsing', 0, 1);
  const vision = settings.resumeImportVisionModel.trim();
  const answer = await runCancellablePrompt(
    {
      provider: settings.provider,
      model: request.needsVision && vision !== '' ? vision : settings.model,
      prompt: request.prompt,
      systemPrompt: RESUME_IMPORT_SYSTEM_PROMPT,
      images: request.images,
      scenario: 'resume-import',
    },
    options.signal,
    (event) => report('parsing', 0, 1, event),
  );
  report('parsing', 1, 1);
  // A list or a bare value is no resume: importing it would store an empty one.
  const value = parseModelJson(answer);
  if (!isRecord(value)) throw new Error('Failed to parse AI response as resume JSON.');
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
      const text = await file.text();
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

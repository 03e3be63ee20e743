// What a PDF or a picture becomes for the model: a prompt with the PDF's text, or with the
// pictures of its pages, or with the picture itself; and the cancellable prompt stream that
// sends it. Both the resume import and the career profile import use them.
import { holdsContent, readModelAnswer, type AnswerExpectation } from '../ai/modelAnswer';
import { runStoppablePromptStream, type AiStreamEvent, type RelayAiSettings } from '../desktop/aiStream';
import type { LoadedPdf } from '../print/pageReading/loadPdf';
import { hasPdfHeader } from '../print/pageReading/pdfBytes';
import { FileReadError } from './fileReadErrors';
import { readFileAsDataUrl } from './fileReading';
import { ImportCancelledError, throwIfCancelled } from './importErrors';
import { isRecord } from '../templates/values';

export type PdfOpener = (bytes: Uint8Array) => Promise<LoadedPdf>;

export interface ModelRequest {
  prompt: string;
  images: string[];
  needsVision: boolean;
}

// A PDF whose text is this short is taken for a scan and read from its page pictures.
export const SCANNED_PDF_TEXT_LIMIT = 200;
const PAGE_SCALE = 2;
const PAGES_PROMPT = 'Extract all resume information from these resume page images. Use the EXACT JSON schema from the system prompt.';
const PICTURE_PROMPT = 'Extract all resume information from this image. Use the EXACT JSON schema from the system prompt.';

export async function defaultPdfOpener(bytes: Uint8Array): Promise<LoadedPdf> {
  const { openResumePdf } = await import('./openResumePdf');
  return openResumePdf(bytes);
}

export interface PdfReading {
  openPdf?: PdfOpener;
  // The prompt's first line when the text is sent.
  textPrompt: string;
  // Runs before any page is rendered; it may refuse.
  beforePictures(): Promise<void>;
  report(stage: 'extracting' | 'rendering', completed: number, total: number): void;
  signal?: AbortSignal;
}

export function framedText(lead: string, text: string): string {
  return `${lead}\n\n---\n${text}\n---`;
}

// The PDF reader's refusals of a file that is no PDF or is locked speak of headers and
// passwords the user never gave; they are worded here.
async function openImportedPdf(bytes: Uint8Array, openPdf: PdfOpener): Promise<LoadedPdf> {
  if (!hasPdfHeader(bytes)) throw new FileReadError('notPdf');
  try {
    return await openPdf(bytes);
  } catch (failure) {
    const name = failure instanceof Error ? failure.name : '';
    if (name === 'PasswordException') throw new FileReadError('lockedPdf');
    if (name === 'InvalidPDFException') throw new FileReadError('notPdf');
    throw failure;
  }
}

// The PDF's text, or one picture a page rendered one at a time; the document is closed at the end.
export async function pdfModelRequest(bytes: Uint8Array, reading: PdfReading): Promise<ModelRequest> {
  const pdf = await openImportedPdf(bytes, reading.openPdf ?? defaultPdfOpener);
  try {
    const pages = pdf.pageCount;
    reading.report('extracting', 0, pages);
    const texts = await pdf.extractText();
    for (let page = 1; page <= pages; page += 1) reading.report('extracting', page, pages);
    const text = texts.map((page) => page.text).join('\n').trim();
    // One page that only its picture shows would be lost from the text, so then every page goes.
    if (text.length > SCANNED_PDF_TEXT_LIMIT && !texts.some((page) => page.unreadable)) return { prompt: framedText(reading.textPrompt, text), images: [], needsVision: false };
    await reading.beforePictures();
    reading.report('rendering', 0, pages);
    const images: string[] = [];
    for (let page = 0; page < pages; page += 1) {
      throwIfCancelled(reading.signal);
      images.push((await pdf.renderPage(page, PAGE_SCALE)).dataUrl);
      reading.report('rendering', page + 1, pages);
    }
    if (images.length === 0) throw new Error('Failed to render PDF pages for resume parsing.');
    return { prompt: PAGES_PROMPT, images, needsVision: true };
  } finally {
    await pdf.close().catch(() => undefined);
  }
}

export async function pictureModelRequest(file: Blob): Promise<ModelRequest> {
  return { prompt: PICTURE_PROMPT, images: [await readFileAsDataUrl(file)], needsVision: true };
}

// Runs one prompt stream; aborting the signal stops it on the host, and the call fails with
// ImportCancelledError once the stream has ended, so nothing of it runs on after the import gave up.
export async function runCancellablePrompt(input: Record<string, unknown>, signal: AbortSignal | undefined, onEvent: (event: AiStreamEvent) => void): Promise<string> {
  throwIfCancelled(signal);
  let answer: string;
  try {
    answer = await runStoppablePromptStream(input, { signal, onEvent });
  } catch (failure) {
    throwIfCancelled(signal);
    throw failure;
  }
  throwIfCancelled(signal);
  return answer;
}

// Asked before the part of a cut-off answer that could be read is used: true keeps it.
export type CutOffAnswerConsent = () => Promise<boolean>;

// Sends the request (to the vision model when it carries pictures) and reads the answer as one
// JSON object; null when the answer holds none (a list, a bare value or an empty object is no
// resume either). An answer cut off is used only when the user, told so, agrees; otherwise the
// import stops with nothing kept, and without a way to ask it counts as holding no resume.
export async function requestResumeJson(
  request: ModelRequest,
  settings: RelayAiSettings,
  systemPrompt: string,
  signal: AbortSignal | undefined,
  onEvent: (event: AiStreamEvent) => void,
  confirmCutOff?: CutOffAnswerConsent,
): Promise<Record<string, unknown> | null> {
  const vision = settings.resumeImportVisionModel.trim();
  const answer = await runCancellablePrompt(
    {
      provider: settings.provider,
      model: request.needsVision && vision !== '' ? vision : settings.model,
      prompt: request.prompt,
      systemPrompt,
      images: request.images,
      scenario: 'resume-import',
    },
    signal,
    onEvent,
  );
  const reading = readModelAnswer(answer, resumeAnswer);
  if (!reading.ok) return null;
  if (reading.cutOff) {
    if (!confirmCutOff) return null;
    if (!(await confirmCutOff())) throw new ImportCancelledError();
    throwIfCancelled(signal);
  }
  return reading.value;
}

// An object with nothing in it is no resume, however well formed.
export const resumeAnswer: AnswerExpectation<Record<string, unknown>> = {
  container: 'object',
  closesCutOff: true,
  read: (value) => (isRecord(value) && holdsContent(value) ? value : null),
};

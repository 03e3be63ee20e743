// Reading a resume file (Word, PDF or picture) for the career profile: the model turns it into
// the parser's JSON, which is normalised; a Word file's portrait photos come along as
// candidates. Nothing is stored here: the page merges the result once the user confirms.
import { getRelayAiSettings, type AiStreamEvent } from '../../desktop/aiStream';
import { docxParagraphsToMarkdown, findDocxPortraits, readDocxParagraphs, type DocxPortrait } from '../docxReader';
import { FileReadError } from '../fileReadErrors';
import { readFileBytes } from '../fileReading';
import { MAX_RESUME_FILE_BYTES } from '../importExportedResumeJson';
import { framedText, pdfModelRequest, pictureModelRequest, requestResumeJson, type CutOffAnswerConsent, type ModelRequest, type PdfOpener } from '../modelRequest';
import { normalizeImportedResume, type NormalizedResume } from '../normalizeImportedResume';
import { ensurePicturesMaySend, type UnmaskedPictureConsent } from '../pictureConsent';
import { UnreadableResumeAnswerError } from '../resumeAnswer';
import { PROFILE_IMPORT_SYSTEM_PROMPT } from './profileImportPrompt';

export type ProfileImportStage = 'reading' | 'extracting' | 'rendering' | 'avatar' | 'parsing';

export interface ProfileImportProgress {
  stage: ProfileImportStage;
  completed: number;
  total: number;
  fileName: string;
  event?: AiStreamEvent;
}

export interface ProfileImportResult {
  parsed: NormalizedResume;
  avatarCandidates: DocxPortrait[];
}

export interface ProfileImportOptions {
  signal?: AbortSignal;
  openPdf?: PdfOpener;
  confirmUnmaskedPictures?: UnmaskedPictureConsent;
  // Asked before the readable part of a cut-off answer is offered.
  confirmCutOffAnswer?: CutOffAnswerConsent;
  // The interface language ("zh" or "en"), for the failures worded here; Chinese when absent.
  language?: string;
}

export type ProfileFileKind = 'docx' | 'pdf' | 'image' | 'unsupported';

export const PROFILE_IMPORT_ACCEPT = '.docx,.pdf,.png,.jpg,.jpeg,.webp';

export function profileFileKind(name: string): ProfileFileKind {
  const lower = name.toLowerCase();
  if (lower.endsWith('.docx')) return 'docx';
  if (lower.endsWith('.pdf')) return 'pdf';
  if (['.png', '.jpg', '.jpeg', '.webp'].some((ending) => lower.endsWith(ending))) return 'image';
  return 'unsupported';
}

const WORD_PROMPT = 'Below is a resume extracted from Word. Extract all information using the EXACT JSON schema from the system prompt.';
const PDF_TEXT_PROMPT = 'Below is the full text extracted from a resume PDF. Extract all information using the EXACT JSON schema from the system prompt.';

export async function importProfileFile(file: File, onProgress: (progress: ProfileImportProgress) => void, options: ProfileImportOptions = {}): Promise<ProfileImportResult> {
  const report = (stage: ProfileImportStage, completed: number, total: number, event?: AiStreamEvent) => onProgress({ stage, completed, total, fileName: file.name, ...(event ? { event } : {}) });
  const kind = profileFileKind(file.name);
  if (kind === 'unsupported') throw new Error('Only Word (.docx), PDF, PNG, JPG and WebP are supported.');
  // The same bound as the resume import: a larger picture would be read for long seconds and go
  // to the model as tens of millions of characters.
  if (file.size > MAX_RESUME_FILE_BYTES) throw new FileReadError('fileTooLarge');
  let request: ModelRequest;
  let avatarCandidates: DocxPortrait[] = [];
  if (kind === 'docx') {
    report('reading', 0, 1);
    const bytes = await readFileBytes(file);
    const text = docxParagraphsToMarkdown(await readDocxParagraphs(bytes));
    report('avatar', 0, 1);
    avatarCandidates = await findDocxPortraits(bytes).catch(() => []);
    report('avatar', 1, 1);
    if (text.trim() === '') throw new Error('没有从 Word 文件里读到文字内容，可能是纯图片简历。');
    request = { prompt: framedText(WORD_PROMPT, text), images: [], needsVision: false };
  } else if (kind === 'pdf') {
    request = await pdfModelRequest(await readFileBytes(file), {
      openPdf: options.openPdf,
      textPrompt: PDF_TEXT_PROMPT,
      beforePictures: () => ensurePicturesMaySend(options.confirmUnmaskedPictures),
      report,
      signal: options.signal,
    });
  } else {
    report('reading', 0, 1);
    await ensurePicturesMaySend(options.confirmUnmaskedPictures);
    request = await pictureModelRequest(file);
  }

  report('parsing', 0, 1);
  const settings = await getRelayAiSettings();
  const value = await requestResumeJson(request, settings, PROFILE_IMPORT_SYSTEM_PROMPT, options.signal, (event) => report('parsing', 0, 1, event), options.confirmCutOffAnswer);
  report('parsing', 1, 1);
  if (!value) throw new UnreadableResumeAnswerError(options.language ?? 'zh');
  return { parsed: normalizeImportedResume(value, '技能'), avatarCandidates };
}

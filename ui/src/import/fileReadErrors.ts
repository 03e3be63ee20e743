// A file that cannot be read as what its name says, worded for the user in the interface's
// language of the moment (the libraries' own texts name zip directories and passwords the user
// never gave). The code crosses a worker boundary where the class does not.
import i18next from 'i18next';

export type FileReadProblem = 'notWord' | 'lockedWord' | 'unpackTooLarge' | 'fileTooLarge' | 'notPdf' | 'lockedPdf';

const TEXTS: Record<FileReadProblem, [zh: string, en: string]> = {
  notWord: [
    '这个文件不是 Word（.docx）文件，可能只是改了扩展名或已经损坏。请用 Word 打开后另存为 .docx 再导入。',
    'This file is not a Word (.docx) file: it may only have been renamed, or it is damaged. Open it in Word, save it as .docx and import that.',
  ],
  lockedWord: [
    '这个 Word 文件设置了打开密码，或是旧版 .doc 格式，无法读取。请去掉密码并另存为 .docx 后再导入。',
    'This Word file is password-protected or in the old .doc format and cannot be read. Remove the password, save it as .docx and import that.',
  ],
  unpackTooLarge: [
    '这个 Word 文件解压后过大（单个部分超过 8MB 或全部内容超过 64MB），不像是一份简历，已停止读取。',
    'This Word file unpacks to too much (a part over 8MB, or over 64MB in all), which is not what a resume holds; reading was stopped.',
  ],
  fileTooLarge: ['文件过大。最大支持 10MB。', 'File too large. Maximum size is 10MB.'],
  notPdf: [
    '这个文件不是 PDF 文件，可能只是改了扩展名或已经损坏。',
    'This file is not a PDF: it may only have been renamed, or it is damaged.',
  ],
  lockedPdf: [
    '这个 PDF 设置了打开密码，无法读取。请去掉密码后再导入。',
    'This PDF is password-protected and cannot be read. Remove the password and import it again.',
  ],
};

export function fileReadText(problem: FileReadProblem, language = i18next.language ?? 'zh'): string {
  return TEXTS[problem][language.toLowerCase().startsWith('en') ? 1 : 0];
}

export class FileReadError extends Error {
  readonly problem: FileReadProblem;
  constructor(problem: FileReadProblem) {
    super(fileReadText(problem));
    this.name = 'FileReadError';
    this.problem = problem;
  }
}

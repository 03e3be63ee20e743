// The failures of an import that the dialogs word themselves.

export type ResumeImportErrorCode = 'vision_model_required_for_image' | 'vision_model_required_for_scanned_pdf';

export class ResumeImportError extends Error {
  readonly code: ResumeImportErrorCode;
  constructor(code: ResumeImportErrorCode, message?: string) {
    super(message ?? code);
    this.name = 'ResumeImportError';
    this.code = code;
  }
}

// The host refused what the file holds (a value of the wrong kind, a missing field). The dialog
// says what is wrong in the user's words; the host's own text stays for a details line.
export type RejectedFileReason = 'wholeNumber' | 'number' | 'text' | 'boolean' | 'missingField' | 'other';

export class ImportFileRejectedError extends Error {
  readonly reason: RejectedFileReason;
  readonly field: string;
  readonly hostText: string;
  constructor(hostText: string, reason: RejectedFileReason, field = '') {
    super(hostText);
    this.name = 'ImportFileRejectedError';
    this.hostText = hostText;
    this.reason = reason;
    this.field = field;
  }
}

const ARGUMENT_FAILURE = /^invalid args `[^`]*` for command `[^`]*`: (.*)$/s;

function expectedReason(expected: string): RejectedFileReason {
  if (/^[iu](8|16|32|64|size)$/.test(expected)) return 'wholeNumber';
  if (/^f(32|64)$/.test(expected)) return 'number';
  if (expected === 'a string') return 'text';
  if (expected === 'a boolean') return 'boolean';
  return 'other';
}

// A refusal of the command's arguments is about the file; anything else (storage, the host
// itself) is left as it was.
export function rejectedFileError(hostText: string): ImportFileRejectedError | null {
  const detail = ARGUMENT_FAILURE.exec(hostText)?.[1];
  if (detail === undefined) return null;
  const missing = /^missing field `([^`]*)`/.exec(detail);
  if (missing) return new ImportFileRejectedError(hostText, 'missingField', missing[1]);
  const wrongType = /^invalid (?:type|value): .*, expected (.*?)(?: at line \d+ column \d+)?$/s.exec(detail);
  return new ImportFileRejectedError(hostText, wrongType ? expectedReason(wrongType[1]!.trim()) : 'other');
}

// The user stopped the import (the cancel button, or declining to send unmasked pictures);
// nothing was stored and there is nothing to report.
export class ImportCancelledError extends Error {
  constructor() {
    super('Import cancelled.');
    this.name = 'ImportCancelledError';
  }
}

export function throwIfCancelled(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw new ImportCancelledError();
}

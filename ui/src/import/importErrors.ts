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

// Settles with the work, or fails with ImportCancelledError as soon as the signal aborts (the
// work is left to finish on its own; its result is dropped).
export function untilCancelled<T>(work: Promise<T>, signal: AbortSignal | undefined): Promise<T> {
  if (!signal) return work;
  throwIfCancelled(signal);
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(new ImportCancelledError());
    signal.addEventListener('abort', onAbort, { once: true });
    work.then(
      (value) => {
        signal.removeEventListener('abort', onAbort);
        if (signal.aborted) reject(new ImportCancelledError());
        else resolve(value);
      },
      (failure) => {
        signal.removeEventListener('abort', onAbort);
        reject(signal.aborted ? new ImportCancelledError() : failure);
      },
    );
  });
}

// The worker that unpacks one Word package and answers with its parts, or with the problem that
// stopped it (an error loses its class on the way).
import { unpackDocx, type DocxPartSet } from './docxPackage';
import { FileReadError } from './fileReadErrors';

export type DocxUnpackAnswer = { parts: Record<string, Uint8Array> } | { problem: FileReadError['problem'] } | { failed: string };

const scope = globalThis as unknown as {
  onmessage: ((event: MessageEvent<{ bytes: Uint8Array; set: DocxPartSet }>) => void) | null;
  postMessage(message: DocxUnpackAnswer, transfer?: Transferable[]): void;
};

scope.onmessage = async (event) => {
  try {
    const parts = await unpackDocx(event.data.bytes, event.data.set);
    scope.postMessage({ parts }, Object.values(parts).map((part) => part.buffer as ArrayBuffer));
  } catch (error) {
    scope.postMessage(error instanceof FileReadError ? { problem: error.problem } : { failed: error instanceof Error ? error.message : String(error) });
  }
};

// Unpacking a Word package away from the interface's thread: inflating tens of megabytes freezes
// the window. Where no worker can run (the tests' DOM, or a worker that fails to start) it is
// unpacked here, within the same bounds.
import { unpackDocx, type DocxPartSet, type DocxParts } from './docxPackage';
import type { DocxUnpackAnswer } from './docxUnpack.worker';
import { FileReadError } from './fileReadErrors';

function unpackInWorker(bytes: Uint8Array, set: DocxPartSet): Promise<DocxUnpackAnswer | null> {
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL('./docxUnpack.worker.ts', import.meta.url), { type: 'module' });
    } catch {
      resolve(null);
      return;
    }
    worker.onmessage = (event: MessageEvent<DocxUnpackAnswer>) => {
      worker.terminate();
      resolve(event.data);
    };
    worker.onerror = () => {
      worker.terminate();
      resolve(null);
    };
    // A copy goes over, so the caller's bytes stay usable for a second reading.
    worker.postMessage({ bytes: bytes.slice(), set });
  });
}

export async function unpackDocxAside(bytes: ArrayBuffer | Uint8Array, set: DocxPartSet): Promise<DocxParts> {
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const answer = typeof Worker === 'undefined' ? null : await unpackInWorker(view, set);
  if (answer === null) return unpackDocx(view, set);
  if ('parts' in answer) return answer.parts;
  if ('problem' in answer) throw new FileReadError(answer.problem);
  throw new Error(answer.failed);
}

// Reading a chosen file in the page. A text file is read by the host, which tells the encoding
// it was saved in (editors on Chinese and Japanese systems, and older ones everywhere, save in
// their locale's encoding, not UTF-8), so every text file goes through the one reader.
import { decodeTextFile } from '../desktop/client';

export function fileBaseName(name: string): string {
  const dot = name.lastIndexOf('.');
  return (dot > 0 ? name.slice(0, dot) : name).trim();
}

export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') resolve(reader.result);
      else reject(new Error('Failed to convert file to data URL.'));
    };
    reader.onerror = () => reject(reader.error ?? new Error('Failed to read file.'));
    reader.readAsDataURL(file);
  });
}

export async function readFileBytes(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

export async function readTextFile(file: Blob): Promise<string> {
  return decodeTextFile(Array.from(await readFileBytes(file)));
}

// Byte helpers of the PDF reader: the header test done before pdf.js is loaded, a private copy
// of the caller's bytes (pdf.js hands its buffer to the worker, which would empty the caller's
// array), and the base64 text of rendered pages.

export type PdfBytes = ArrayBuffer | ArrayLike<number>;

const PDF_HEADER = '%PDF-';

export function copyPdfBytes(bytes: PdfBytes): Uint8Array {
  return bytes instanceof ArrayBuffer ? new Uint8Array(bytes.slice(0)) : Uint8Array.from(bytes);
}

export function hasPdfHeader(bytes: PdfBytes): boolean {
  const view = bytes instanceof ArrayBuffer ? new Uint8Array(bytes) : bytes;
  if (view.length < PDF_HEADER.length) return false;
  for (let index = 0; index < PDF_HEADER.length; index += 1) {
    if (view[index] !== PDF_HEADER.charCodeAt(index)) return false;
  }
  return true;
}

const BASE64_PIECE = 32_768;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let start = 0; start < bytes.length; start += BASE64_PIECE) {
    binary += String.fromCharCode(...bytes.subarray(start, start + BASE64_PIECE));
  }
  return btoa(binary);
}

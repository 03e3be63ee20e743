// Opening a Word package within bounds. The file's own size says little: a few hundred kilobytes
// of deflated zeros unpack to gigabytes, so the entries' stated sizes are checked before anything
// is inflated, and the bytes are counted while they inflate (a stated size can lie). Only the
// parts asked for are unpacked: for the text, every XML part and relationship list, since which
// parts the document shows is said by its relationships, read once the parts can be parsed.
import { FileReadError } from './fileReadErrors';

type Zip = import('jszip');
type ZipEntry = import('jszip').JSZipObject;

// A resume's parts and all of them together stay far below these. The XML is parsed on the
// page's thread (a worker has no XML parser), where a part of tens of megabytes freezes the
// window for seconds, so no single part may be larger than a few megabytes.
export const DOCX_BODY_LIMIT = 8 * 1024 * 1024;
export const DOCX_UNPACKED_LIMIT = 64 * 1024 * 1024;

const TEXT_PART = /(?:\.xml|\.rels)$/i;
const PICTURE_PATH = /^word\/media\/.+\.(png|jpe?g|webp|gif|bmp)$/i;

export type DocxPartSet = 'text' | 'pictures';
export type DocxParts = Record<string, Uint8Array>;

const ZIP_MAGIC = [0x50, 0x4b];
// An encrypted Word file and an old .doc are both compound files, not zips.
const COMPOUND_FILE_MAGIC = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

const startsWith = (bytes: Uint8Array, magic: number[]) => magic.every((byte, index) => bytes[index] === byte);

function statedSize(entry: ZipEntry): number {
  const size = (entry as unknown as { _data?: { uncompressedSize?: unknown } })._data?.uncompressedSize;
  return typeof size === 'number' && Number.isFinite(size) && size >= 0 ? size : 0;
}

async function openPackage(bytes: Uint8Array): Promise<Zip> {
  if (startsWith(bytes, COMPOUND_FILE_MAGIC)) throw new FileReadError('lockedWord');
  if (!startsWith(bytes, ZIP_MAGIC)) throw new FileReadError('notWord');
  const { default: JSZip } = await import('jszip');
  try {
    return await JSZip.loadAsync(bytes);
  } catch {
    throw new FileReadError('notWord');
  }
}

// The zip library's chunked reading, which its typings leave out: it inflates as it is read and
// stops when paused.
interface ZipStream {
  on(event: 'data', listener: (chunk: Uint8Array) => void): ZipStream;
  on(event: 'error' | 'end', listener: () => void): ZipStream;
  pause(): ZipStream;
  resume(): ZipStream;
}

function inflateWithin(entry: ZipEntry, limit: number): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    let total = 0;
    let stopped = false;
    const stream = (entry as unknown as { internalStream(type: 'uint8array'): ZipStream }).internalStream('uint8array');
    stream.on('data', (chunk: Uint8Array) => {
      if (stopped) return;
      total += chunk.length;
      if (total > limit) {
        stopped = true;
        stream.pause();
        reject(new FileReadError('unpackTooLarge'));
        return;
      }
      chunks.push(chunk);
    });
    stream.on('error', () => {
      if (!stopped) reject(new FileReadError('notWord'));
      stopped = true;
    });
    stream.on('end', () => {
      if (stopped) return;
      const whole = new Uint8Array(total);
      let offset = 0;
      for (const chunk of chunks) {
        whole.set(chunk, offset);
        offset += chunk.length;
      }
      resolve(whole);
    });
    stream.resume();
  });
}

export async function unpackDocx(bytes: Uint8Array, set: DocxPartSet): Promise<DocxParts> {
  const zip = await openPackage(bytes);
  const entries = Object.values(zip.files).filter((entry) => !entry.dir);
  if (entries.reduce((sum, entry) => sum + statedSize(entry), 0) > DOCX_UNPACKED_LIMIT) throw new FileReadError('unpackTooLarge');
  const wanted = entries.filter((entry) => (set === 'text' ? TEXT_PART.test(entry.name) : PICTURE_PATH.test(entry.name)));
  if (set === 'text' && wanted.some((entry) => statedSize(entry) > DOCX_BODY_LIMIT)) throw new FileReadError('unpackTooLarge');
  const parts: DocxParts = {};
  let budget = DOCX_UNPACKED_LIMIT;
  for (const entry of wanted) {
    const part = await inflateWithin(entry, set === 'text' ? Math.min(budget, DOCX_BODY_LIMIT) : budget);
    budget -= part.length;
    parts[entry.name] = part;
  }
  return parts;
}

// The interface's own sources, and the modules among them that call the one reader of model
// answers: the list of flows both answer sweeps (the unit one and the browser one) take.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

export const readerModule = 'ai/modelAnswer.ts';

// Every non-test source under the root, by its path from the root.
export function interfaceSources(sourceRoot: string): Map<string, string> {
  const files = (folder: string): string[] =>
    readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) return files(path);
      return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [relative(sourceRoot, path)] : [];
    });
  return new Map(files(sourceRoot).map((file) => [file, readFileSync(join(sourceRoot, file), 'utf8')]));
}

export const readerCallers = (sources: Map<string, string>): string[] =>
  [...sources].filter(([file, text]) => file !== readerModule && /\b(?:readModelAnswer|answerValue)\(/.test(text)).map(([file]) => file).sort();

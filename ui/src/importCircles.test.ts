// @vitest-environment node
// Imports run one way: the route tree knows every page, pages reach the tree only by route id,
// and no module imports, even for a type or on first use, one that imports it back.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const sourceRoot = resolve(__dirname);

const importPattern = /(?:import|export)\s[^'"]*?from\s*['"]([^'"]+)['"]|import\s*\(\s*['"]([^'"]+)['"]\s*\)|import\s+['"]([^'"]+)['"]/g;

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

function resolveImport(importer: string, specifier: string): string | null {
  if (!specifier.startsWith('.')) return null;
  const base = resolve(dirname(importer), specifier.replace(/\?.*$/, ''));
  const candidates = [base, `${base}.ts`, `${base}.tsx`, join(base, 'index.ts'), join(base, 'index.tsx')];
  return candidates.find((candidate) => existsSync(candidate) && statSync(candidate).isFile()) ?? null;
}

function importGraph(files: string[]): Map<string, string[]> {
  return new Map(
    files.map((file) => {
      const targets = [...readFileSync(file, 'utf8').matchAll(importPattern)].flatMap((match) => {
        const target = resolveImport(file, match[1] ?? match[2] ?? match[3]);
        return target ? [target] : [];
      });
      return [file, [...new Set(targets)]];
    }),
  );
}

// The groups of files that reach each other through imports (strongly connected, more than one
// file): each group holds at least one circle.
function importCircles(graph: Map<string, string[]>): string[][] {
  const order = new Map<string, number>();
  const lowest = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const groups: string[][] = [];
  const visit = (file: string) => {
    order.set(file, order.size);
    lowest.set(file, order.get(file)!);
    stack.push(file);
    onStack.add(file);
    for (const target of graph.get(file) ?? []) {
      if (!order.has(target)) {
        visit(target);
        lowest.set(file, Math.min(lowest.get(file)!, lowest.get(target)!));
      } else if (onStack.has(target)) {
        lowest.set(file, Math.min(lowest.get(file)!, order.get(target)!));
      }
    }
    if (lowest.get(file) !== order.get(file)) return;
    const group: string[] = [];
    let member: string;
    do {
      member = stack.pop()!;
      onStack.delete(member);
      group.push(member);
    } while (member !== file);
    if (group.length > 1) groups.push(group.map((path) => relative(sourceRoot, path)).sort());
  };
  for (const file of graph.keys()) if (!order.has(file)) visit(file);
  return groups;
}

describe('the interface import graph', () => {
  it('reads type-only, re-exported, first-use and bare imports, and finds the circle they close', () => {
    const graph = new Map([
      ['/s/routes.tsx', ['/s/Page.tsx']],
      ['/s/Page.tsx', ['/s/Detail.tsx', '/s/leaf.ts']],
      ['/s/Detail.tsx', ['/s/routes.tsx']],
      ['/s/leaf.ts', []],
    ]);
    expect(importCircles(graph).map((group) => group.length)).toEqual([3]);
    const text = "import type { A } from './a';\nexport { B } from './b';\nconst C = lazy(() => import('./c'));\nimport './d.css';";
    expect([...text.matchAll(importPattern)].map((match) => match[1] ?? match[2] ?? match[3])).toEqual(['./a', './b', './c', './d.css']);
  });

  it('has no circle: the route tree is the only module that imports the pages', () => {
    expect(importCircles(importGraph(sourceFiles(sourceRoot)))).toEqual([]);
  });
});

// The interface's AI entry points, read from its source: the components and hooks from which a
// request reaches a model. The senders are the command client's functions that invoke a command
// the host runs against a model (its command table's interface rows whose body is an AI body);
// from them the scan walks up through every top-level function, constant and component that
// names one (a call, a reference handed on as a service, a dynamic import's member, an import
// under another name), and stops at the first component or hook on each path, or at code that
// runs when its module loads: that is the entry point the user reaches.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';

// Where the scan reads: the interface's source and the host's command table.
export interface ScannedSource {
  ui: string;
  commandTable: string;
}

export const repositorySource: ScannedSource = { ui: resolve('../ui/src'), commandTable: resolve('../src/commands/command_table.cpp') };
const commandClient = 'desktop/client.ts';

// The commands of the interface whose body hands text to a model: the AI bodies, and the jobs
// run, whose body lives with the jobs but asks the model through the relay.
export function modelCommands(source: ScannedSource = repositorySource): string[] {
  const table = readFileSync(source.commandTable, 'utf8');
  const rows = table.matchAll(/CommandRow\{"([a-z_]+)",[^,]*,[^,]*,\s*kUi,\s*handler<&(\w+)::(\w+)/g);
  return [...rows].filter(([, , space, body]) => space === 'ai' || body === 'jobs_run_json').map(([, name]) => name!);
}

// A top-level declaration of a source file and every name its code mentions.
interface Unit {
  file: string;
  name: string;
  names: Set<string>;
  text: string;
}

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === 'testing' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) && !entry.name.endsWith('.d.ts') ? [path] : [];
  });
}

// An ESTree node as the parser gives it: a type and its children under any key.
interface Node {
  type: string;
  start: number;
  end: number;
  [key: string]: unknown;
}

const isNode = (value: unknown): value is Node => typeof value === 'object' && value !== null && typeof (value as Node).type === 'string';

function mentionedNames(node: Node, into: Set<string>): Set<string> {
  if (node.type === 'Identifier' || node.type === 'JSXIdentifier') into.add(node.name as string);
  for (const value of Object.values(node)) {
    for (const child of Array.isArray(value) ? value : [value]) if (isNode(child)) mentionedNames(child, into);
  }
  return into;
}

type Parse = (text: string, options: { lang: 'ts' | 'tsx' }, filename: string) => { body: Node[] };

// Code that runs when its module loads, or a default export without a name: an entry point.
const moduleCode = '(module code)';
const typeOnly = new Set(['ImportDeclaration', 'ExportAllDeclaration', 'TSInterfaceDeclaration', 'TSTypeAliasDeclaration', 'TSModuleDeclaration', 'TSDeclareFunction']);

// The file's imports under another name: the local name and the name it stands for.
function importAliases(body: Node[]): Map<string, string> {
  const aliases = new Map<string, string>();
  for (const statement of body) {
    if (statement.type !== 'ImportDeclaration') continue;
    for (const specifier of statement.specifiers as Node[]) {
      const imported = specifier.imported as Node | undefined;
      const local = (specifier.local as Node).name as string;
      if (imported?.type === 'Identifier' && imported.name !== local) aliases.set(local, imported.name as string);
    }
  }
  return aliases;
}

function unitsOf(parse: Parse, root: string, path: string): Unit[] {
  const text = readFileSync(path, 'utf8');
  const file = relative(root, path);
  const body = parse(text, { lang: path.endsWith('.tsx') ? 'tsx' : 'ts' }, path).body;
  const aliases = importAliases(body);
  const units: Unit[] = [];
  const add = (name: string, node: Node) => {
    const names = mentionedNames(node, new Set());
    for (const [local, imported] of aliases) if (names.has(local)) names.add(imported);
    units.push({ file, name, names, text: text.slice(node.start, node.end) });
  };
  for (const top of body) {
    const exported = top.type === 'ExportNamedDeclaration' || top.type === 'ExportDefaultDeclaration';
    const statement = exported ? (top.declaration as Node | null) : top;
    if (!statement || typeOnly.has(statement.type)) continue;
    const id = statement.id as Node | null | undefined;
    if (statement.type === 'VariableDeclaration') {
      for (const declaration of statement.declarations as Node[]) {
        const name = declaration.id as Node;
        if (name.type === 'Identifier' && isNode(declaration.init)) add(name.name as string, declaration.init);
        else add(moduleCode, declaration);
      }
    } else if (id) {
      add(id.name as string, statement);
    } else {
      add(moduleCode, statement);
    }
  }
  return units;
}

const isEntry = (unit: Unit) => unit.name === moduleCode || /^use[A-Z]/.test(unit.name) || (unit.file.endsWith('.tsx') && /^[A-Z]/.test(unit.name));

// One way from an entry point to a model: the entry point and the first function on the way.
export interface AiFlow {
  // "file#entry > function", the key of the sweep's flow table.
  id: string;
  // One chain of names from the entry point down to the command client.
  path: string[];
}

export async function aiFlows(source: ScannedSource = repositorySource): Promise<AiFlow[]> {
  const { parseAst } = (await import('rolldown/parseAst')) as unknown as { parseAst: Parse };
  const units = sourceFiles(source.ui).flatMap((path) => unitsOf(parseAst, source.ui, path));
  const commands = modelCommands(source);
  if (commands.length === 0) throw new Error('no model command found in the command table');
  const senders = units.filter((unit) => unit.file === commandClient && commands.some((command) => unit.text.includes(`'${command}'`)));
  const missing = commands.filter((command) => !senders.some((unit) => unit.text.includes(`'${command}'`)));
  if (missing.length > 0) throw new Error(`the command client sends no ${missing.join(', ')}`);
  // Every function below the entry points that leads to a sender, with its way there.
  const reaching = new Map<string, string[]>(senders.map((unit) => [unit.name, [unit.name]]));
  for (let grown = true; grown; ) {
    grown = false;
    for (const unit of units) {
      if (isEntry(unit) || reaching.has(unit.name)) continue;
      const callee = [...unit.names].find((name) => reaching.has(name));
      if (callee === undefined) continue;
      reaching.set(unit.name, [unit.name, ...reaching.get(callee)!]);
      grown = true;
    }
  }
  const flows = units.filter(isEntry).flatMap((entry) =>
    [...entry.names]
      .filter((name) => reaching.has(name))
      .map((name) => ({ id: `${entry.file}#${entry.name} > ${name}`, path: [entry.name, ...reaching.get(name)!] })),
  );
  return flows.sort((a, b) => a.id.localeCompare(b.id));
}

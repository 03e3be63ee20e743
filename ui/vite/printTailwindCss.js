// Compiles the print document's stylesheet with the Tailwind CLI from the template sources,
// whenever Vite loads its configuration: every build, development server and test run gets a
// current one. Plain JavaScript so the browser program's type check needs no Node types.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const ui = fileURLToPath(new URL('..', import.meta.url));

export function generatePrintTailwindCss() {
  execFileSync(
    `${ui}node_modules/.bin/tailwindcss`,
    ['-i', 'src/print/document/printTailwind.input.css', '-o', 'src/print/document/generated/printTailwind.css.txt', '--minify'],
    { cwd: ui, stdio: ['ignore', 'ignore', 'pipe'] },
  );
}

export function printTailwindCss() {
  return { name: 'print-tailwind-css', config: () => generatePrintTailwindCss() };
}

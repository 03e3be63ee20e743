// Compiles the print document's stylesheet with the Tailwind CLI from the template sources.
// Run from the Vite configuration, so every build, dev server and test run has a current one.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const ui = fileURLToPath(new URL('..', import.meta.url));

export function generatePrintCss() {
  execFileSync(
    `${ui}node_modules/.bin/tailwindcss`,
    ['-i', 'src/print/document/printTailwind.input.css', '-o', 'src/print/document/generated/printTailwind.css.txt', '--minify'],
    { cwd: ui, stdio: ['ignore', 'ignore', 'pipe'] },
  );
}

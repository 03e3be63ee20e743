// The compiled utility stylesheet of the template markup, generated at build time by the
// Tailwind CLI (scripts/print-css.mjs) and inlined into every printed page.
import printTailwindCss from './generated/printTailwind.css?raw';

export { printTailwindCss };

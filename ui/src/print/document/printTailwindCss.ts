// The compiled utility stylesheet of the template markup, generated at build time by the
// Tailwind CLI (vite/printTailwindCss.js) and inlined into every printed page. It is read as
// text, not as a stylesheet of this page, hence the .txt name.
import printTailwindCss from './generated/printTailwind.css.txt?raw';

export { printTailwindCss };

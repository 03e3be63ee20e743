// Prints a page with the host's chromium flags and compares the printed page with a preview
// screenshot pixel by pixel.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

// Glyph edges rasterise differently on screen and from the PDF; layout drift moves whole lines.
export const fuzz = '35%';
export const maxDifferingShare = 0.035;

export function printToPdf(html: string, folder: string): string {
  const source = join(folder, 'resume.html');
  const pdf = join(folder, 'resume.pdf');
  writeFileSync(source, html);
  execFileSync('/usr/bin/chromium', [
    '--headless=new', '--disable-gpu', '--allow-file-access-from-files', '--run-all-compositor-stages-before-draw', '--virtual-time-budget=12000',
    '--no-first-run', '--no-default-browser-check', '--no-pdf-header-footer', `--user-data-dir=${join(folder, 'profile')}`, `--print-to-pdf=${pdf}`,
    '--no-sandbox', `file://${source}`,
  ], { stdio: 'ignore', timeout: 60_000 });
  return pdf;
}

export function differingPixels(first: string, second: string): number {
  try {
    execFileSync('compare', ['-metric', 'AE', '-fuzz', fuzz, first, second, 'null:'], { stdio: ['ignore', 'ignore', 'pipe'] });
    return 0;
  } catch (error) {
    // compare exits 1 when the pictures differ and writes the count to standard error.
    const text = String((error as { stderr?: Buffer }).stderr ?? '');
    const count = Number.parseFloat(text);
    if (!Number.isFinite(count)) throw error;
    return count;
  }
}

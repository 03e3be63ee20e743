// A PDF writer just large enough for the import tests: one page a list of text runs, in
// Helvetica, in a CJK font named by the reader's own character maps (Adobe-GB1 through
// UniGB-UCS2-H, nothing embedded), or in a font whose glyph codes map to no character
// (Identity-H, no ToUnicode, nothing embedded), as files made by some converters are.

export type PdfFont = 'latin' | 'cjk' | 'unmapped';

export interface PdfRun {
  x: number;
  y: number;
  text: string;
  font?: PdfFont;
}

const FONT_NAMES: Record<PdfFont, string> = { latin: 'F1', cjk: 'F2', unmapped: 'F3' };

function hexUnits(text: string): string {
  return Array.from(text, (character) => character.charCodeAt(0).toString(16).padStart(4, '0')).join('');
}

// A subset font numbers its glyphs in the order the text first uses them.
function subsetCodes(text: string): string {
  const order: string[] = [];
  return Array.from(text, (character) => {
    if (!order.includes(character)) order.push(character);
    return (order.indexOf(character) + 1).toString(16).padStart(4, '0');
  }).join('');
}

function shown(run: PdfRun): string {
  const font = run.font ?? 'latin';
  const operand = font === 'latin' ? `(${run.text.replace(/[\\()]/g, (c) => `\\${c}`)})` : font === 'cjk' ? `<${hexUnits(run.text)}>` : `<${subsetCodes(run.text)}>`;
  return `BT /${FONT_NAMES[font]} 10 Tf ${run.x} ${run.y} Td ${operand} Tj ET`;
}

export function tinyPdf(pages: PdfRun[][]): Uint8Array {
  const objects: string[] = [];
  const add = (body: string) => objects.push(body);
  add('<< /Type /Catalog /Pages 2 0 R >>');
  const firstPage = 6;
  add(`<< /Type /Pages /Count ${pages.length} /Kids [${pages.map((_, index) => `${firstPage + index * 2} 0 R`).join(' ')}] >>`);
  add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  add('<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /FontDescriptor << /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 880 /StemV 93 >> /DW 1000 >>] >>');
  add('<< /Type /Font /Subtype /Type0 /BaseFont /SubsetX /Encoding /Identity-H /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SubsetX /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /SubsetX /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 880 /StemV 80 >> /DW 1000 >>] >>');
  for (const runs of pages) {
    const content = runs.map(shown).join('\n');
    add(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R >> >> /Contents ${objects.length + 2} 0 R >>`);
    add(`<< /Length ${new TextEncoder().encode(content).length} >>\nstream\n${content}\nendstream`);
  }
  let file = '%PDF-1.7\n';
  const offsets: number[] = [];
  objects.forEach((body, index) => {
    offsets.push(new TextEncoder().encode(file).length);
    file += `${index + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = new TextEncoder().encode(file).length;
  file += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('')}`;
  file += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(file);
}

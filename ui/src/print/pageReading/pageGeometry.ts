// The printed page every resume must be: A4 at 96 CSS pixels per inch. PDF sizes are in points
// (72 per inch), so reading a page scales by 96/72; Chromium rounds its paper to whole device
// pixels, hence the tolerance.

export interface PdfPageSize {
  width: number;
  height: number;
}

export const CSS_PIXELS_PER_PDF_POINT = 96 / 72;
export const A4_PAGE_PX: PdfPageSize = { width: 794, height: 1123 };
export const A4_TOLERANCE_PX = 4;

export function isA4PageSize(size: PdfPageSize): boolean {
  return (
    Math.abs(size.width - A4_PAGE_PX.width) <= A4_TOLERANCE_PX &&
    Math.abs(size.height - A4_PAGE_PX.height) <= A4_TOLERANCE_PX
  );
}

export function generatePrintCss(): void;

// The five formats the export dialog offers, in the order it shows them.
import { Braces, FileCodeCorner, FileDown, Globe, TextAlignStart, type LucideIcon } from 'lucide-react';

export type ExportFormatValue = 'pdf' | 'html' | 'txt' | 'markdown' | 'json';

export interface ExportFormat {
  value: ExportFormatValue;
  icon: LucideIcon;
  labelKey: string;
  descKey: string;
  fallbackLabel: string;
  fallbackDescription: string;
  supported: boolean;
  extension: string;
}

export const exportFormats: readonly ExportFormat[] = [
  { value: 'pdf', icon: FileDown, labelKey: 'pdf', descKey: 'pdfDescription', fallbackLabel: 'PDF', fallbackDescription: 'One-page A4 layout', supported: true, extension: 'pdf' },
  { value: 'html', icon: Globe, labelKey: 'html', descKey: 'htmlDescription', fallbackLabel: 'HTML', fallbackDescription: 'Web page format', supported: true, extension: 'html' },
  { value: 'txt', icon: TextAlignStart, labelKey: 'txt', descKey: 'txtDescription', fallbackLabel: 'Plain Text', fallbackDescription: 'Simple text file', supported: true, extension: 'txt' },
  {
    value: 'markdown',
    icon: FileCodeCorner,
    labelKey: 'markdown',
    descKey: 'markdownDescription',
    fallbackLabel: 'Markdown',
    fallbackDescription: 'Portable markdown document',
    supported: true,
    extension: 'md',
  },
  { value: 'json', icon: Braces, labelKey: 'json', descKey: 'jsonDescription', fallbackLabel: 'JSON', fallbackDescription: 'Structured data', supported: true, extension: 'json' },
];

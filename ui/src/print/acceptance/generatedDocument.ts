// The document a resume generation hands over for acceptance, before it is saved.

import type { FitSection } from '../budget/applyPageBudget';

export interface GeneratedDocumentInput {
  title: string;
  template: string;
  language: string;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
  // The theme as stored JSON text.
  themeJson: string;
  sections: FitSection[];
}

// The inputs of the document commands. Optional members may be left out or sent as null; a
// present empty string is stored as the empty string.

export interface CreateDocumentInput {
  title?: string | null;
  template?: string | null;
  language?: string | null;
  themeJson?: string | null;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
}

export interface UpdateDocumentInput {
  id: string;
  title?: string | null;
  template?: string | null;
  language?: string | null;
  themeJson?: string | null;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
}

export interface SaveDocumentSectionInput {
  id: string;
  documentId: string;
  sectionType: string;
  title: string;
  sortOrder: number;
  visible: boolean;
  content: unknown;
  createdAtEpochMs?: number | null;
  updatedAtEpochMs?: number | null;
}

export interface SaveDocumentInput {
  id: string;
  title: string;
  template: string;
  language: string;
  themeJson: string;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
  sections: SaveDocumentSectionInput[];
}

export interface ImportSectionInput {
  sectionType: string;
  title: string;
  sortOrder?: number | null;
  visible?: boolean | null;
  content: unknown;
}

export interface ImportDocumentInput {
  title: string;
  template?: string | null;
  themeJson?: string | null;
  language?: string | null;
  targetJobTitle?: string | null;
  targetCompany?: string | null;
  origin?: 'manual' | 'batch' | null;
  sections: ImportSectionInput[];
}

// The resume that parsing produces, ready to become an import input.

export interface ParsedResumeSection {
  sectionType: string;
  title: string;
  content: unknown;
}

export interface ParsedResumeDocument {
  title: string;
  template: string;
  language: string;
  sections: ParsedResumeSection[];
}

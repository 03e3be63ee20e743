// The JSON a model answers every resume import prompt with, the host's Markdown parser's
// included: one schema, and one wording for an answer that cannot be read as a resume. Both
// come from the files the host's build reads too.
import schema from '../../../shell/resume_answer_schema.json';
import texts from '../../../shell/resume_answer_texts.json';

export type ResumeAnswerSchema = typeof schema;
export type ResumeAnswerList = 'workExperience' | 'education' | 'skills' | 'projects' | 'certifications' | 'languages';

export const RESUME_ANSWER_SCHEMA: ResumeAnswerSchema = schema;
export const RESUME_ANSWER_SCHEMA_TEXT = JSON.stringify(schema);

// An example entry of a list: the schema's entry with some of its values given; keys the schema
// has not are left out, so an example never asks for a field the answer cannot hold.
export function exampleEntry(list: ResumeAnswerList, values: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(schema[list][0]!).map(([key, blank]) => [key, key in values ? values[key] : blank]));
}

export function unreadableResumeAnswerMessage(language: string): string {
  return language.toLowerCase().startsWith('zh') ? texts.unreadableAnswer.zh : texts.unreadableAnswer.en;
}

// The model answered, but nothing in the answer reads as a resume.
export class UnreadableResumeAnswerError extends Error {
  constructor(language: string) {
    super(unreadableResumeAnswerMessage(language));
    this.name = 'UnreadableResumeAnswerError';
  }
}

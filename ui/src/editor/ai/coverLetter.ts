// The cover letter: the prompts that ask for a letter from the resume and a job description,
// the record stored for it, and the name of the text file it is saved as.
import type { Resume } from '../../records/document';
import { sanitizeFileStem } from '../../export/exportFiles';

export interface CoverLetterInputs {
  company: string;
  jobTitle: string;
  jobDescription: string;
}

export function coverLetterReady(inputs: CoverLetterInputs): boolean {
  return [inputs.company, inputs.jobTitle, inputs.jobDescription].every((value) => value.trim() !== '');
}

export function coverLetterContext(resume: Resume) {
  return {
    resumeId: resume.id,
    title: resume.title,
    language: resume.language || 'en',
    sections: resume.sections.map((section) => ({ type: section.type, title: section.title, content: section.content })),
  };
}

export function coverLetterSystemPrompt(resumeLanguage: string): string {
  const language = resumeLanguage.toLowerCase().startsWith('zh') ? 'Simplified Chinese' : 'English';
  return [
    `You are an expert cover letter writer. Write a tailored cover letter in ${language}.`,
    '',
    'Requirements:',
    '- Keep the letter professional, persuasive, and specific',
    '- Open with a strong hook instead of generic filler',
    '- Tie concrete resume evidence to the job requirements',
    '- Mention the company and role naturally',
    '- Keep the result concise and ready to send',
    '',
    'Output format:',
    'TITLE: <your title here>',
    '---CONTENT---',
    '<the full cover letter body>',
  ].join('\n');
}

// Each outside text (company, position, description) stands after its own label.
export function coverLetterPrompt(inputs: CoverLetterInputs, contextText: string): string {
  return [
    'Generate a professional cover letter for the following position:',
    '',
    `Company: ${inputs.company}`,
    `Position: ${inputs.jobTitle}`,
    '',
    'Job Description:',
    inputs.jobDescription,
    '',
    'Candidate Resume:',
    contextText,
    '',
    'Write a polished cover letter that:',
    '1. Opens with a strong, tailored hook',
    "2. Connects the candidate's experience to the job requirements",
    '3. Shows enthusiasm for the company and role',
    '4. Ends with a clear call to action',
  ].join('\n');
}

export function coverLetterRecord(resumeId: string, inputs: CoverLetterInputs, letter: { title: string; content: string }) {
  return {
    documentId: resumeId,
    analysisType: 'cover_letter',
    payload: { companyName: inputs.company, jobTitle: inputs.jobTitle, jobDescription: inputs.jobDescription, title: letter.title, content: letter.content },
    score: null,
    issueCount: null,
    targetJobTitle: inputs.jobTitle,
    targetCompany: inputs.company,
  };
}

export function coverLetterFileName(title: string): string {
  const stem = title.trim() === '' ? 'cover-letter' : sanitizeFileStem(title);
  return `${stem}.txt`;
}

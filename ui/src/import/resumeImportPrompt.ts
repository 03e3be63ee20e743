// The system prompt of a resume read from a PDF or a picture. It asks for the same JSON as the
// host's Markdown parser (the one schema), shown as an example with two entries of the lists a
// resume most often holds several of, so both paths feed one normaliser.
import { exampleEntry, RESUME_ANSWER_SCHEMA } from './resumeAnswer';

const EXAMPLE_LISTS: Record<string, unknown> = {
  workExperience: [
    exampleEntry('workExperience', { company: 'Company A', position: 'Senior Engineer', location: 'Shanghai', startDate: '2021-03', endDate: null, current: true, description: '', technologies: ['Go'], highlights: ['Led the payment service rewrite'] }),
    exampleEntry('workExperience', { company: 'Company B', position: 'Engineer', location: 'Hangzhou', startDate: '2018-07', endDate: '2021-02', current: false, description: '', technologies: [], highlights: [] }),
  ],
  education: [
    exampleEntry('education', { institution: 'University A', degree: 'Master', field: 'Computer Science', location: '', startDate: '2016-09', endDate: '2018-06', gpa: '', highlights: [] }),
    exampleEntry('education', { institution: 'University B', degree: 'Bachelor', field: 'Software Engineering', location: '', startDate: '2012-09', endDate: '2016-06', gpa: '3.7/4.0', highlights: [] }),
  ],
  skills: [exampleEntry('skills', { name: 'Programming', skills: ['Go', 'TypeScript'] })],
  projects: [
    exampleEntry('projects', { name: 'Project A', url: '', startDate: '2022-01', endDate: '2022-12', description: '', technologies: ['Go'], highlights: [] }),
    exampleEntry('projects', { name: 'Project B', url: '', startDate: '', endDate: '', description: '', technologies: [], highlights: [] }),
  ],
  languages: [exampleEntry('languages', { language: 'English', proficiency: 'Fluent' })],
};

// Every member of the schema, in its order; the lists above in their example form.
const EXAMPLE_ANSWER = JSON.stringify(Object.fromEntries(Object.entries(RESUME_ANSWER_SCHEMA).map(([key, value]) => [key, EXAMPLE_LISTS[key] ?? value])));

export const RESUME_IMPORT_SYSTEM_PROMPT = `You are a resume parser. Extract ALL information from the resume into the EXACT JSON schema below.

${EXAMPLE_ANSWER}

Rules:
- Use EXACTLY the field names shown above. Do not rename, translate or invent fields.
- Output compact JSON on a single line, without indentation or line breaks.
- Output ONE JSON object and nothing else: no text before or after it, no Markdown, no code fences.
- Write every date as YYYY-MM.
- Use an empty string "" for any field the resume does not mention.
- For a current job set "current" to true and "endDate" to null.
- Leave out any array that would be empty.
- Extract EVERY entry of EVERY section. Never merge, summarise or drop entries: three projects give three project objects, five jobs give five work experience objects.
- Give highlights, technologies and skills as lists of strings, one item each.
- Keep the resume's own wording and language for every value.
- Read ALL pages of the document thoroughly. Information may span multiple pages.`;

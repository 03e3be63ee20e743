// The AI scenarios a skill capability can serve, in the order every picker shows them.
export interface SkillScenario {
  id: string;
  name: string;
  description: string;
  providesContext: string[];
  availableTools: string[];
  expectedOutput: 'stream';
  defaultSystemPrompt: string;
}

function scenario(id: string, name: string, description: string, providesContext: string[], availableTools: string[] = []): SkillScenario {
  return { id, name, description, providesContext, availableTools, expectedOutput: 'stream', defaultSystemPrompt: '' };
}

const catalog: readonly SkillScenario[] = Object.freeze([
  scenario('ai-chat', 'AI Resume Assistant', 'Conversational resume editing with tool-assisted text patches.', ['resume', 'conversation'], [
    'replaceResumeText',
    'updateResumeMetadata',
  ]),
  scenario('cover-letter', 'Cover Letter Generation', 'Generate a tailored cover letter from resume + JD.', ['resume', 'jd']),
  scenario('grammar-check', 'Grammar Check', 'Surface grammar issues in resume content.', ['resume']),
  scenario('jd-analysis', 'JD Match Analysis', 'Score resume against a job description and surface gaps.', ['resume', 'jd']),
  scenario('translate', 'Resume Translation', 'Translate resume content between languages.', ['resume']),
  scenario('generate-resume', 'Resume Generation', 'Generate resume sections from a template or prompt.', []),
]);

export function listSkillScenarios(): readonly SkillScenario[] {
  return catalog;
}

export function getSkillScenario(id: string): SkillScenario | undefined {
  return catalog.find((entry) => entry.id === id);
}

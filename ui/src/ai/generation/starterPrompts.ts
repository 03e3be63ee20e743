// The two prompts of a generation without AI authorship: filling the whole starter template,
// or writing only a summary and a skill order over the saved profile. Job text, when there is
// a job, stays inside the prompt under "targetJob", never in the system prompt.
import { resumeContextJson } from '../../profile/profileSections';
import { isChineseLanguage, starterTemplate, type ResumeGenerationRequest } from './generatedResume';

export interface GenerationPrompt {
  systemPrompt: string;
  prompt: string;
  maxTokens?: number;
}

const outputLanguage = (language: string) => (isChineseLanguage(language) ? 'zh-CN' : 'en-US');

const FULL_SYSTEM_LINES = (language: string) => [
  "You are Quorvane's resume generation assistant.",
  `Generate a professional starter resume in ${isChineseLanguage(language) ? 'Simplified Chinese' : 'English'}.`,
  'Return one valid JSON object only. Do not use markdown or code fences.',
  'All user-facing text, section content, summaries, bullets, placeholders, and skill category names must use the requested language.',
  'Use only supplied candidate facts. Leave missing information empty.',
  'You must fill the provided Quorvane ImportDocumentInput JSON template.',
  'Keep sectionType values exactly as provided. Keep arrays as arrays. Keep themeJson as a JSON string.',
  'Return the filled template object itself, starting with { and ending with }.',
];

const JOB_RULES = [
  'targetJob describes the specific position this resume is for. Optimize the summary, skills ordering, experience wording, and project selection for that position.',
  'Mirror the exact terms used in targetJob (technologies, methods, business nouns) instead of synonyms; put the most relevant experience first.',
  'Never claim a requirement from targetJob as already held when savedProfile has no evidence for it. Omit unsupported requirements.',
  "Order generated skills by relevance to targetJob: put the tools, methods and business terms it asks for first. Move unrelated skills (for example a previous career's stack) to the end of the list, or omit them when they add no value for this role. This rule does not apply when skills is a locked section.",
];

const LOCKED_RULE =
  'Sections whose sectionType is in lockedSectionTypes must be copied verbatim from lockedSections (same fields, same wording, same order). Do not rewrite, summarize, reorder, translate or complete them.';

function fullOutputRules(hasJob: boolean, hasLocked: boolean): string[] {
  return [
    'Use only the supplied candidate facts. Leave missing fields empty. The app validates summary sentences against the saved summary and experience text, so select relevant sentences verbatim.',
    'If savedProfile mentions a skill only as learning, interest, or a goal, keep that weaker wording instead of writing it as mastered.',
    ...(hasJob ? JOB_RULES : []),
    hasLocked ? LOCKED_RULE : '',
    'Return only the completed templateJsonStructure JSON object.',
    'Do not include markdown fences, comments, explanations, or trailing text.',
    'Do not remove required sections: personal_info, summary, education, certifications, skills.',
    'Only include work_experience and projects if you can fill useful starter content.',
    'The resume must fit exactly one A4 page, so select the strongest material instead of shrinking it: keep only the 3-5 most recent and most relevant experience entries, 2-4 outcome-focused highlights each, 2-3 projects, and 3-5 skill categories with 5-8 items each. Summarize in 90-150 Chinese characters (80-120 words in English).',
    'If savedProfile has far more material than fits one page, pick the most recent and most job-relevant parts for each section and leave the rest out; do not compress everything into tiny fragments.',
    'For required sections you cannot fill from candidate facts, emit empty items/text instead of placeholder people, schools, companies or certificates.',
  ].filter((rule) => rule !== '');
}

export function fullModePrompt(request: ResumeGenerationRequest): GenerationPrompt {
  const locked = request.lockedSections;
  const hasJob = Boolean(request.jobContext);
  const body: Record<string, unknown> = {
    task: 'Fill the Quorvane resume template JSON with professional resume content.',
    requirements: {
      targetJobTitle: request.jobTitle,
      yearsOfExperience: request.yearsOfExperience,
      skills: request.skills,
      industry: request.industry,
      outputLanguage: outputLanguage(request.language),
    },
    savedProfile: request.profileContext,
    targetJob: request.jobContext ?? undefined,
  };
  if (locked.length > 0) {
    body.lockedSections = locked;
    body.lockedSectionTypes = [...new Set(locked.map((section) => section.sectionType))];
  }
  body.templateJsonStructure = starterTemplate(request.jobTitle, request.language, request.template || 'modern');
  body.outputRules = fullOutputRules(hasJob, locked.length > 0);
  const systemPrompt = request.systemPrompt?.trim() ? request.systemPrompt : FULL_SYSTEM_LINES(request.language).join('\n');
  return { systemPrompt, prompt: resumeContextJson(body, 2) };
}

export function incrementalModePrompt(request: ResumeGenerationRequest): GenerationPrompt {
  const hasJob = Boolean(request.jobContext);
  const body = {
    task: "Tailor the candidate's resume summary and skills for the target job.",
    outputShape: {
      summary: 'One concise professional summary paragraph.',
      skills: [{ name: 'Skill category name', skills: ['skill', 'skill'] }],
    },
    requirements: {
      targetJobTitle: request.jobTitle,
      industry: request.industry,
      skills: request.skills,
      outputLanguage: outputLanguage(request.language),
    },
    savedProfile: request.profileContext ?? {},
    targetJob: request.jobContext ?? undefined,
    outputRules: [
      'Return only a JSON object with the keys summary and skills. No markdown, no fences, no extra text.',
      'Choose summary sentences verbatim from the saved summary or experience; do not invent employers, schools, degrees, certificates, dates or contact details.',
      'Use only skills already recorded in savedProfile or explicitly entered by the candidate. Keep qualifiers such as learning or familiarity.',
      'Never output education, certifications, work experience or projects. Those sections are copied from savedProfile verbatim by the app.',
      'The finished resume must fit exactly one A4 page after the app copies the saved profile sections. Select at most three summary sentences and prioritize the recorded skills most relevant to the job.',
      ...(hasJob ? ['Order skills by relevance to targetJob and mirror its exact terminology.'] : []),
      'If savedProfile has no usable facts, return an empty summary and an empty skills array.',
    ],
  };
  const systemPrompt = isChineseLanguage(request.language)
    ? '你是简历摘要与技能整理助手。只返回 JSON。'
    : 'You tailor resume summaries and skills. Return JSON only.';
  return { systemPrompt, prompt: resumeContextJson(body, 2), maxTokens: 900 };
}

// The built-in sample resume the gallery draws every template with. Its contact values are
// fictitious.
import type { Resume, ResumeSection, ThemeConfig } from '../../records/document';

const STAMP = '2025-01-01T00:00:00Z';

function section(index: number, type: string, title: string, content: Record<string, unknown>): ResumeSection {
  return { id: `s${index + 1}`, resumeId: 'mock', type, title, sortOrder: index, visible: true, content, createdAt: STAMP, updatedAt: STAMP };
}

// The sample carries no avatar style: it has no photo, and each template keeps its own default.
const sampleTheme = {
  primaryColor: '#1a1a1a',
  accentColor: '#3b82f6',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.5,
  margin: { top: 20, right: 20, bottom: 20, left: 20 },
  sectionSpacing: 16,
} as ThemeConfig;

export function buildSampleResume(template: string): Resume {
  return {
    id: 'mock',
    userId: 'mock',
    title: 'Sample Resume',
    template,
    themeConfig: { ...sampleTheme, margin: { ...sampleTheme.margin } },
    isDefault: false,
    language: 'en',
    targetJobTitle: null,
    targetCompany: null,
    createdAt: STAMP,
    updatedAt: STAMP,
    sections: [
      section(0, 'personal_info', 'Personal Info', {
        fullName: 'Alex Morgan',
        jobTitle: 'Senior Software Engineer',
        email: 'alex.morgan@example.com',
        phone: '+1 555 010 0199',
        location: 'Springfield',
        website: 'alexmorgan.example.com',
        github: 'alexmorgan-example',
      }),
      section(1, 'summary', 'Summary', {
        text: 'Software engineer with eight years of building reliable web services and the teams behind them.',
      }),
      section(2, 'work_experience', 'Work Experience', {
        items: [
          {
            id: 'w1', company: 'Example Cloud Co.', position: 'Senior Software Engineer', location: 'Springfield', startDate: '2021-03', endDate: '', current: true,
            description: 'Leads the design of the billing platform.',
            technologies: [], highlights: ['Cut invoice run time from six hours to forty minutes'],
          },
          {
            id: 'w2', company: 'Sample Analytics Ltd.', position: 'Software Engineer', location: 'Shelbyville', startDate: '2018-06', endDate: '2021-02', current: false,
            description: 'Built the data ingestion services.',
            technologies: [], highlights: [],
          },
        ],
      }),
      section(3, 'education', 'Education', {
        items: [
          {
            id: 'e1', institution: 'State University', degree: 'B.Sc.', field: 'Computer Science', location: 'Capital City', startDate: '2014-09', endDate: '2018-05',
            highlights: [],
          },
        ],
      }),
      section(4, 'skills', 'Skills', {
        categories: [
          { id: 'k1', name: 'Frontend', skills: ['TypeScript', 'React', 'CSS', 'Vite'] },
          { id: 'k2', name: 'Backend', skills: ['Go', 'PostgreSQL', 'Redis', 'gRPC'] },
        ],
      }),
      section(5, 'projects', 'Projects', {
        items: [
          {
            id: 'p1', name: 'Open Ledger', url: 'https://example.com/open-ledger', startDate: '2022-01', endDate: '2022-12',
            description: 'An open-source double-entry ledger library.',
            technologies: [], highlights: [],
          },
        ],
      }),
      section(6, 'certifications', 'Certifications', {
        items: [{ id: 'c1', name: 'Certified Cloud Architect', issuer: 'Example Cloud Institute', date: '2023-05' }],
      }),
      section(7, 'languages', 'Languages', {
        items: [
          { id: 'l1', language: 'English', proficiency: 'Native' },
          { id: 'l2', language: 'Spanish', proficiency: 'Professional' },
        ],
      }),
    ],
  };
}

// A complete sample resume for template tests: every section type, a photo, a QR link.
import type { Resume, ResumeSection } from '../records/document';

const photo =
  'data:image/svg+xml;base64,' +
  btoa('<svg xmlns="http://www.w3.org/2000/svg" width="50" height="70"><rect width="50" height="70" fill="#94a3b8"/><circle cx="25" cy="26" r="12" fill="#e2e8f0"/></svg>');

function section(id: string, type: string, title: string, sortOrder: number, content: Record<string, unknown>): ResumeSection {
  return { id, resumeId: 'sample', type, title, sortOrder, visible: true, content, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' };
}

export function sampleResume(template = 'classic'): Resume {
  return {
    id: 'sample',
    userId: 'desktop-workspace',
    title: 'Lin Wei — Resume',
    template,
    themeConfig: {
      primaryColor: '#1a1a1a',
      accentColor: '#2563eb',
      fontFamily: 'Inter',
      fontSize: 'small',
      lineSpacing: 1.3,
      margin: { top: 16, right: 24, bottom: 16, left: 24 },
      sectionSpacing: 8,
      avatarStyle: 'oneInch',
    },
    isDefault: false,
    language: 'en',
    targetJobTitle: null,
    targetCompany: null,
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
    sections: [
      section('s-personal', 'personal_info', 'Personal', 0, {
        fullName: 'Lin Wei 林伟',
        jobTitle: 'Backend Engineer',
        avatar: photo,
        email: 'lin.wei@example.com',
        phone: '+86 138 0000 0000',
        location: 'Hangzhou',
        website: 'linwei.dev',
        github: 'github.com/linwei',
      }),
      section('s-summary', 'summary', 'Summary', 1, { text: 'Engineer with **six years** of building payment services; cares about `latency` and clear designs.' }),
      section('s-work', 'work_experience', 'Experience', 2, {
        items: [
          {
            id: 'w1',
            company: 'Northwind Pay',
            position: 'Senior Backend Engineer',
            location: 'Hangzhou',
            startDate: '2022-03',
            current: true,
            description: '- Led the settlement service rewrite\n- Cut p99 latency from 480 ms to 120 ms',
            technologies: ['Go', 'PostgreSQL', 'Kafka'],
            highlights: ['Mentored four engineers'],
          },
          {
            id: 'w2',
            company: 'Bluebird Labs',
            position: 'Backend Engineer',
            startDate: '2019-07',
            endDate: '2022-02',
            description: 'Built the order pipeline and its _retry_ handling.',
            technologies: ['Java', 'Redis'],
          },
        ],
      }),
      section('s-edu', 'education', 'Education', 3, {
        items: [{ id: 'e1', institution: 'Zhejiang University', degree: 'B.Eng.', field: 'Computer Science', startDate: '2015-09', endDate: '2019-06', gpa: '3.8/4.0' }],
      }),
      section('s-skills', 'skills', 'Skills', 4, {
        categories: [
          { id: 'k1', name: 'Languages', skills: ['Go', 'Java', 'SQL'] },
          { id: 'k2', name: 'Systems', skills: ['Kafka', 'PostgreSQL', 'Kubernetes'] },
        ],
      }),
      section('s-projects', 'projects', 'Projects', 5, {
        items: [{ id: 'p1', name: 'ledger-kit', url: 'https://example.com/ledger-kit', startDate: '2023-01', description: 'An open double-entry ledger library.', technologies: ['Go'] }],
      }),
      section('s-certs', 'certifications', 'Certifications', 6, { items: [{ id: 'c1', name: 'CKA', issuer: 'CNCF', date: '2023-05' }] }),
      section('s-langs', 'languages', 'Languages', 7, {
        items: [
          { id: 'l1', language: 'Chinese', proficiency: 'Native' },
          { id: 'l2', language: 'English', proficiency: 'Fluent' },
        ],
      }),
      section('s-qr', 'qr_codes', 'Links', 8, { items: [{ id: 'qr-1', url: 'https://example.com', label: 'Portfolio' }] }),
    ],
  };
}

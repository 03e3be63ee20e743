// A resume that fills every section type and every text field a reader would look for (links,
// technologies, skill categories), with the texts each printed or exported form must keep.
import type { Resume, ResumeSection } from '../records/document';
import { sampleResume } from './sampleResume';

function section(id: string, type: string, title: string, sortOrder: number, content: Record<string, unknown>): ResumeSection {
  return { id, resumeId: 'sample', type, title, sortOrder, visible: true, content, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' };
}

export function richResume(template: string): Resume {
  const base = sampleResume(template);
  const sections = base.sections.map((entry) => {
    if (entry.type === 'personal_info') {
      return { ...entry, content: { ...entry.content, linkedin: 'linkedin.com/in/lin-wei-dev', wechat: 'linwei_wx' } };
    }
    if (entry.type === 'skills') {
      return { ...entry, content: { categories: [{ id: 'k1', name: 'Backend Craft', skills: ['Go', 'Kafka', 'gRPC'] }] } };
    }
    return entry;
  });
  return {
    ...base,
    sections: [
      ...sections,
      section('s-github', 'github', 'Open Source', 9, {
        items: [{ id: 'g1', name: 'queue-probe', repoUrl: 'https://github.com/linwei/queue-probe', description: 'A probe for queue lag.', language: 'Rust', stars: 42 }],
      }),
      section('s-custom', 'custom', 'Volunteering', 10, {
        items: [{ id: 'x1', title: 'Code Club Mentor', subtitle: 'City Library', date: '2021-05', description: 'Taught teenagers to program.' }],
      }),
    ],
  };
}

// Each text the resume above holds that every form of it must show.
export const richResumeTexts = [
  'Lin Wei 林伟', 'Backend Engineer', 'lin.wei@example.com', '+86 138 0000 0000', 'Hangzhou', 'linwei.dev',
  'github.com/linwei', 'linkedin.com/in/lin-wei-dev', 'linwei_wx',
  'six years', 'Northwind Pay', 'Senior Backend Engineer', 'Led the settlement service rewrite', 'Mentored four engineers',
  'PostgreSQL', 'Bluebird Labs', 'Redis', 'Zhejiang University', 'B.Eng.', 'Computer Science', '3.8/4.0',
  'Backend Craft', 'gRPC', 'ledger-kit', 'An open double-entry ledger library.', 'CKA', 'CNCF', 'Chinese', 'Native', 'Fluent',
  'Portfolio', 'queue-probe', 'A probe for queue lag.', 'Code Club Mentor', 'City Library', 'Taught teenagers to program.',
];

// The fixed words the renderers print, in the resume's language.
export interface RenderLabels {
  present: string;
  responsibilities: string;
  keyAchievements: string;
  tech: string;
  repository: string;
  gpa: string;
  yourName: string;
}

const zh: RenderLabels = { present: '至今', responsibilities: '职责', keyAchievements: '主要成就', tech: '技术栈', repository: '仓库', gpa: 'GPA: ', yourName: 'Your Name' };
const en: RenderLabels = { present: 'Present', responsibilities: 'Responsibilities', keyAchievements: 'Key Achievements', tech: 'Tech', repository: 'Repository', gpa: 'GPA: ', yourName: 'Your Name' };

// A stored "zh-CN" (or any "zh-…") is as Chinese as "zh".
export function labelsFor(language: string): RenderLabels {
  return language.toLowerCase().startsWith('zh') ? zh : en;
}

// Document records as the host answers them, for the dashboard and editor tests.
export interface SectionFixture {
  id: string;
  sectionType: string;
  title: string;
  content: Record<string, unknown>;
}

export function documentSummary(id: string, title: string, updatedAtEpochMs: number, extra: Record<string, unknown> = {}) {
  return {
    id,
    title,
    template: 'classic',
    language: 'zh',
    themeJson: '{}',
    isDefault: false,
    targetJobTitle: null,
    targetCompany: null,
    origin: 'manual',
    createdAtEpochMs: updatedAtEpochMs - 1000,
    updatedAtEpochMs,
    ...extra,
  };
}

export function documentRecord(summary: ReturnType<typeof documentSummary>, sections: SectionFixture[]) {
  return {
    ...summary,
    sections: sections.map((section, position) => ({
      id: section.id,
      documentId: summary.id,
      sectionType: section.sectionType,
      title: section.title,
      sortOrder: position,
      visible: true,
      contentJson: JSON.stringify(section.content),
      createdAtEpochMs: summary.createdAtEpochMs,
      updatedAtEpochMs: summary.updatedAtEpochMs,
    })),
  };
}

// One section of every type, each with content its form shows.
export const everySection: SectionFixture[] = [
  { id: 's-info', sectionType: 'personal_info', title: '个人信息', content: { fullName: '李雷', jobTitle: '后端工程师', email: 'lilei@example.com', phone: '13800000000', location: '杭州', linkedin: 'in/lilei', website: 'https://lilei.dev' } },
  { id: 's-sum', sectionType: 'summary', title: '个人简介', content: { text: '' } },
  {
    id: 's-work',
    sectionType: 'work_experience',
    title: '工作经历',
    content: { items: [{ id: 'w1', company: '蓝鲸科技', position: '工程师', location: '杭州', startDate: '2021-07', endDate: '2023-05', current: false, description: '负责**支付**系统', technologies: ['Go'], highlights: ['吞吐提升 3 倍'] }] },
  },
  { id: 's-edu', sectionType: 'education', title: '教育背景', content: { items: [{ id: 'e1', institution: '浙江大学', degree: '学士', field: '计算机', startDate: '2017-09', endDate: '2021.06', highlights: [] }] } },
  { id: 's-skills', sectionType: 'skills', title: '技能特长', content: { categories: [{ id: 'k1', name: '后端', skills: ['Go', 'PostgreSQL'] }, { id: 'k2', name: '前端', skills: ['React'] }] } },
  { id: 's-proj', sectionType: 'projects', title: '项目经历', content: { items: [{ id: 'p1', name: '对账平台', url: '', startDate: '2022-01', endDate: '', description: '', technologies: ['Kafka'], highlights: [] }] } },
  { id: 's-cert', sectionType: 'certifications', title: '资格证书', content: { items: [{ id: 'c1', name: 'CET-6', issuer: '教育部', date: '2019' }] } },
  { id: 's-lang', sectionType: 'languages', title: '语言能力', content: { items: [{ id: 'l1', language: '英语', proficiency: '流利' }] } },
  { id: 's-gh', sectionType: 'github', title: 'GitHub 项目', content: { items: [] } },
  { id: 's-qr', sectionType: 'qr_codes', title: '二维码', content: { items: [] } },
  { id: 's-custom', sectionType: 'custom', title: '自定义模块', content: { items: [{ id: 'x1', title: '志愿者', subtitle: '社区', description: '周末支教' }] } },
];

// A one-pixel PNG: a picture file for the imports that send pictures.
export const tinyPng = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64');

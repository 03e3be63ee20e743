// The printing figures' page: the print document of a one-page resume, and one job-description
// suggestion applied to a resume of two pages through the one-page fitting, printing through
// the host (window.benchHostPrint, which the bench runner relays to qv-invoke).
import type { Resume, ResumeSection } from '../../ui/src/records/document';
import { applyAnalysisSuggestions } from '../../ui/src/editor/ai/applySuggestions';
import { generatePdfPreview } from '../../ui/src/desktop/client';
import { buildPrintDocument } from '../../ui/src/print/document/buildPrintDocument';
import { fitTailoredResume } from '../../ui/src/print/fitting/fitDocuments';
import { printResumeOnOnePage } from '../../ui/src/print/fitting/fitResumeToOnePage';
import '../../ui/src/templates/builtInTemplates';
import { templateIds } from '../../ui/src/templates/ids';
import { getTemplateModule, legacyTemplateBuilders } from '../../ui/src/templates/registry';
import { parseThemeJson } from '../../ui/src/print/fitting/fitTheme';
import { addPrintLayoutStyle } from '../../ui/src/print/fitting/layoutStyles';
import { loadPdfPages } from '../../ui/src/print/pageReading/loadPdfPages';

declare global {
  interface Window {
    benchHostPrint(args: Record<string, unknown>): Promise<unknown>;
    bench: {
      onePageHtml(language: string): Promise<string>;
      pagesAsIs(entries: number, language: string): Promise<number>;
      applySuggestion(entries: number, language: string): Promise<{ ms: number; applied: boolean; error: string | null }>;
      templates(): string[];
      fieldTexts(): string[];
      fitInTemplate(template: string): Promise<{ ms: number; bytes: number[] }>;
    };
  }
}

window.__QUORVANE__ = {
  invoke: (command, args = {}) => (command === 'generate_pdf_preview' ? window.benchHostPrint(args) : Promise.reject(`${command} is not part of this bench`)),
  listen: () => () => {},
};

const stamp = '2026-03-01T08:00:00.000Z';

function section(id: string, type: string, title: string, content: Record<string, unknown>, sortOrder: number): ResumeSection {
  return { id, resumeId: 'bench', type, title, sortOrder, visible: true, content, createdAt: stamp, updatedAt: stamp };
}

// A backend engineer's resume, its text in Chinese whatever the language it declares (English
// pages print with the headless shell, Chinese ones with the full browser); each work entry
// takes about a sixth of the page.
function resume(entries: number, language: string): Resume {
  const work = Array.from({ length: entries }, (_, index) => ({
    id: `w${index}`,
    company: `蓝鲸科技 ${index + 1}`,
    position: '后端工程师',
    startDate: `20${10 + index}-07`,
    endDate: `20${11 + index}-05`,
    description: '负责支付系统的设计、开发与稳定性建设，带领四人小组完成服务拆分。',
    highlights: ['吞吐提升 3 倍，峰值每秒两万笔交易', '主导 Kafka 消息链路改造，延迟下降 60%', '建设全链路监控与告警，故障定位时间缩短到十分钟以内'],
  }));
  return {
    id: 'bench', userId: 'desktop-workspace', title: '后端工程师简历', template: 'classic', themeConfig: parseThemeJson(''),
    isDefault: false, language, targetJobTitle: '后端工程师', targetCompany: null, createdAt: stamp, updatedAt: stamp,
    sections: [
      section('s-info', 'personal_info', '个人信息', { fullName: '李雷', jobTitle: '后端工程师', email: 'lilei@example.com', phone: '13800000000', location: '杭州' }, 0),
      section('s-sum', 'summary', '个人简介', { text: '八年后端开发经验，负责支付系统。' }, 1),
      section('s-work', 'work_experience', '工作经历', { items: work }, 2),
      section('s-edu', 'education', '教育经历', { items: [{ id: 'e1', institution: '浙江大学', degree: '硕士', field: '计算机科学', startDate: '2007-09', endDate: '2010-06' }] }, 3),
      section('s-skills', 'skills', '技能', { items: [{ id: 'k1', name: 'Go' }, { id: 'k2', name: 'Kafka' }, { id: 'k3', name: 'MySQL' }] }, 4),
    ],
  };
}

// An English resume of about 1.3 pages in the classic template: three jobs with descriptions
// and highlights, two degrees, twelve skills in three groups, two projects, profile links.
const fieldTexts: string[] = [];
const field = (text: string) => {
  fieldTexts.push(text);
  return text;
};

function richEnglishResume(template: string): Resume {
  fieldTexts.length = 0;
  const jobs = ['Northwind Traders', 'Contoso Payments', 'Fabrikam Cloud'].map((company, index) => ({
    id: `w${index}`,
    company: field(company),
    position: field(['Staff Engineer', 'Senior Engineer', 'Engineer'][index]!),
    location: field(['Berlin', 'Munich', 'Hamburg'][index]!),
    startDate: field(`20${15 + index * 3}-0${index + 1}`),
    endDate: field(`20${17 + index * 3}-1${index}`),
    description: field(`Led the ${['ledger', 'settlement', 'billing'][index]} platform team of ${index + 4} engineers through a rewrite that moved every service onto one event stream and retired the nightly batch jobs.`),
    highlights: [0, 1, 2].map((point) => field(`${['Cut', 'Raised', 'Shipped'][point]} ${['latency by 40 %', 'throughput to 20k per second', 'a self-serve reporting tool'][point]} at ${company.split(' ')[0]}`)),
  }));
  const degrees = [['M.S.', 'Computer Science', 'Technical University of Munich', '2011-10', '2013-07'], ['B.S.', 'Mathematics', 'University of Hamburg', '2007-10', '2011-07']].map(
    ([degree, subject, school, start, end], index) => ({ id: `e${index}`, degree: field(degree!), field: field(subject!), institution: field(school!), startDate: field(start!), endDate: field(end!) }),
  );
  const groups = [['Languages', ['Go', 'Rust', 'TypeScript', 'SQL']], ['Cloud', ['Kubernetes', 'Terraform', 'AWS', 'GCP']], ['Data', ['Postgres', 'Kafka', 'Redis', 'ClickHouse']]] as const;
  const skills = groups.map(([name, list], index) => ({ id: `k${index}`, name: field(name), skills: list.map((skill) => field(skill)) }));
  const projects = ['queue-probe', 'ledger-lint'].map((name, index) => ({
    id: `p${index}`, name: field(name), url: `https://github.com/alexmorgan/${name}`, description: field(`An open-source tool for ${['measuring consumer lag', 'checking ledger invariants'][index]}.`), highlights: [field(`${index + 2}00 stars`)],
  }));
  return {
    id: 'bench-en', userId: 'desktop-workspace', title: 'Alex Morgan', template, themeConfig: parseThemeJson(''),
    isDefault: false, language: 'en', targetJobTitle: null, targetCompany: null, createdAt: stamp, updatedAt: stamp,
    sections: [
      section('s-info', 'personal_info', 'Personal Info', {
        fullName: field('Alex Morgan'), jobTitle: field('Staff Backend Engineer'), email: field('alex.morgan@example.com'), phone: field('+49 30 1234567'),
        location: field('Berlin'), linkedin: field('https://www.linkedin.com/in/alex-morgan-engineer'), github: field('https://github.com/alexmorgan'),
      }, 0),
      section('s-sum', 'summary', 'Summary', { text: field('Backend engineer with ten years in payments, building ledgers and settlement systems that stay correct under load.') }, 1),
      section('s-work', 'work_experience', 'Experience', { items: jobs }, 2),
      section('s-edu', 'education', 'Education', { items: degrees }, 3),
      section('s-skills', 'skills', 'Skills', { categories: skills }, 4),
      section('s-proj', 'projects', 'Projects', { items: projects }, 5),
    ],
  };
}

window.bench = {
  templates: () => templateIds.filter((id) => getTemplateModule(id) || legacyTemplateBuilders.has(id)),
  fieldTexts: () => [...fieldTexts],
  async fitInTemplate(template) {
    const started = performance.now();
    const printed = await printResumeOnOnePage(richEnglishResume(template));
    const ms = performance.now() - started;
    printed.document.close();
    return { ms, bytes: printed.receipt.bytes };
  },
  async onePageHtml(language) {
    return addPrintLayoutStyle(await buildPrintDocument(resume(2, language), true));
  },
  async pagesAsIs(entries, language) {
    const html = addPrintLayoutStyle(await buildPrintDocument(resume(entries, language), true));
    const receipt = (await generatePdfPreview({ html })) as { bytes: number[] };
    const pages = await loadPdfPages(new Uint8Array(receipt.bytes));
    pages.close();
    return pages.pageCount;
  },
  async applySuggestion(entries, language) {
    const base = resume(entries, language);
    const started = performance.now();
    const outcome = await applyAnalysisSuggestions({
      base,
      suggestions: [{ sectionId: 's-sum', section: '个人简介', current: '负责支付系统', suggested: '负责高并发支付系统的设计与交付' }],
      indices: [0],
      keywordMatches: ['支付', 'Kafka'],
      fit: fitTailoredResume,
      // The user takes the fitted resume, as the dialog offers it first.
      choose: async () => 'fitted',
      commit: () => true,
      changedText: 'changed',
    });
    return { ms: performance.now() - started, applied: outcome.applied.length === 1, error: outcome.error };
  },
};

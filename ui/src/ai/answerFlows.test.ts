// Every flow that reads a model answer, found from the code: the callers of the one reader, and
// every module the answer text reaches. Each caller runs the same table of answers the way
// models write them; a flow that reads an answer it cannot use as a result fails here.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import i18next from 'i18next';
import { beforeAll, describe, expect, it } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { parseGrammarAnswer } from '../editor/ai/grammarCheck';
import { parseJdAnalysisAnswer } from '../editor/ai/jdAnalysis';
import { readTranslation } from '../editor/ai/translation';
import { testSection } from '../editor/ai/testResume';
import { resumeAnswer } from '../import/modelRequest';
import { MatchResultSchema } from '../jobs/matchAnalysis';
import { readModelJson } from '../jobs/modelJson';
import { ParsedPostingSchema } from '../jobs/postingParse';
import { TailorResultSchema } from '../jobs/tailoring';
import { starterAnswer } from './generation/starterGeneration';
import { tailoringAnswer } from './generation/tailoredGeneration';
import { buildTailoringPlan, offeredFacts } from './generation/tailoringPlan';
import { answerRows, type AnswerShapes } from '../testing/answerRows';
import { interfaceSources, readerCallers, readerModule } from '../testing/answerReaders';
import { readModelAnswer, type AnswerReading } from './modelAnswer';

// The transport hands the answer text over; reading it is the flows' part.
const transportModule = 'desktop/aiStream.ts';

const sources = interfaceSources(join(dirname(fileURLToPath(import.meta.url)), '..'));

// The exported functions of a module that hand back a model's answer text.
// A signature runs to the brace that ends its line, which opens the body.
function answerFunctions(text: string): string[] {
  return [...text.matchAll(/export (?:async )?function (\w+)\(/g)].flatMap((match) => {
    const signature = text.slice(match.index, text.indexOf('{\n', match.index) + 1);
    return /\):\s*Promise<string(?: \| null)?>\s*\{$/.test(signature) ? [match[1]!] : [];
  });
}

// Modules that get an answer text: those calling the transport's answer functions, then those
// calling any function of theirs that passes the text on, and the modules of their own folder
// they import (where a dialog keeps its reading).
function answerModules(): string[] {
  const names = new Set(answerFunctions(sources.get(transportModule)!));
  const reached = new Set<string>();
  for (let grew = true; grew; ) {
    grew = false;
    for (const [file, text] of sources) {
      if (reached.has(file) || file === transportModule) continue;
      if (![...names].some((name) => new RegExp(`\\b${name}\\(`).test(text))) continue;
      reached.add(file);
      answerFunctions(text).forEach((name) => names.add(name));
      grew = true;
    }
  }
  const neighbours = [...reached].flatMap((file) =>
    [...sources.get(file)!.matchAll(/from '\.\/([\w.]+)'/g)].map((match) => join(dirname(file), match[1]!)).flatMap((base) => [`${base}.ts`, `${base}.tsx`].filter((path) => sources.has(path))),
  );
  return [...new Set([...reached, ...neighbours])].filter((file) => file !== readerModule).sort();
}

describe('the flows that read model answers', () => {
  it('reach the answer text in the modules the scan follows', () => {
    const modules = answerModules();
    expect(modules).toEqual(expect.arrayContaining(['editor/ai/GrammarCheckDialog.tsx', 'ai/generation/starterGeneration.ts', 'jobs/modelJson.ts', 'import/modelRequest.ts']));
  });

  it('parse an answer only through the one reader', () => {
    const parsing = answerModules().filter((file) => /JSON\.parse\(|jsonrepair/.test(sources.get(file)!));
    expect(parsing).toEqual([]);
    const repairing = [...sources].filter(([file, text]) => file !== readerModule && /from 'jsonrepair'/.test(text)).map(([file]) => file);
    expect(repairing).toEqual([]);
  });
});

// One flow's reading of an answer text, as the flow sees it: a result it uses, or a failure.
interface Flow extends AnswerShapes {
  // Whether the flow takes a result from the answer without a word about anything missing; a
  // throw is the flow's failure.
  reads(answer: string): boolean;
}

// A generation or an import keeps a cut-off answer only once the user has seen what it lacks.
const keptWhole = (reading: AnswerReading<unknown>) => reading.ok && !reading.cutOff;

const marked = (start: string, end: string) => (json: string) => `Summary for the reader.\n${start}\n${json}\n${end}`;

const section = testSection('s-sum', 'summary', 'Summary', { text: 'Built APIs.' }, 1);

const tailoringPlan = buildTailoringPlan({
  job: { jobId: 'j1', title: '数据分析师', company: '某银行', city: '', salary: '', mustHave: ['熟练使用SQL'], responsibilities: ['负责业务报表搭建'], keywords: [], jdText: '负责业务报表搭建' },
  profile: {
    version: 1,
    basics: { fullName: '王芳' },
    modules: [{ id: 'm2', kind: 'work_experience', title: '工作经历', text: '', items: [{ id: 'w1', company: '星河科技', position: '数据分析师', highlights: ['使用SQL搭建报表体系'] }] }],
    updatedAtEpochMs: 1,
  },
  lockedSections: [],
  skills: [],
  language: 'zh',
  aiAuthored: false,
});
const unlockedSource = tailoringPlan.sources.find((source) => !source.locked)!.id;

const posting = { title: '数据分析师', company: '某银行', city: '上海', seniority: '', responsibilities: ['搭建报表'], mustHave: ['SQL'], niceToHave: [], keywords: ['SQL'] };

// Keyed by the module that calls the reader; a caller missing here fails the sweep below.
const flows: Record<string, Record<string, Flow>> = {
  'editor/ai/grammarCheck.ts': {
    grammar: {
      wellFormed: [{ sectionId: 's-sum', sectionTitle: 'Summary', type: 'weak-verb', original: 'Built', suggestion: 'Designed' }],
      emptyFields: [{ sectionId: '', sectionTitle: '', type: '', original: '', suggestion: '' }],
      wrap: marked('<<<GRAMMAR_JSON_START>>>', '<<<GRAMMAR_JSON_END>>>'),
      reads: (answer) => parseGrammarAnswer(answer).ok,
    },
  },
  'editor/ai/jdAnalysis.ts': {
    jd: {
      wellFormed: { overallScore: 70, atsScore: 64, summary: 'Good fit.', keywordMatches: ['Go'], missingKeywords: ['Kafka'], suggestions: [] },
      emptyFields: { overallScore: null, atsScore: null, summary: '', keywordMatches: [], missingKeywords: [], suggestions: [] },
      wrap: marked('<<<JD_ANALYSIS_JSON_START>>>', '<<<JD_ANALYSIS_JSON_END>>>'),
      reads: (answer) => parseJdAnalysisAnswer(answer).ok,
    },
  },
  'editor/ai/translation.ts': {
    translation: {
      wellFormed: { sectionId: 's-sum', title: '简介', content: { text: '构建接口。' } },
      emptyFields: { sectionId: '', title: '', content: { text: '' } },
      reads: (answer) => Boolean(readTranslation(section, answer)),
    },
  },
  'ai/generation/starterGeneration.ts': {
    full: {
      wellFormed: { summary: '五年数据分析经验。', sections: [{ sectionType: 'skills', content: { categories: [{ name: '工具', skills: ['SQL'] }] } }] },
      emptyFields: { summary: '', sections: [{ sectionType: 'skills', content: { categories: [] } }] },
      reads: (answer) => keptWhole(readModelAnswer(answer, starterAnswer(false))),
    },
    incremental: {
      wellFormed: { summary: '五年数据分析经验。', skills: [{ name: '工具', skills: ['SQL'] }] },
      emptyFields: { summary: '', skills: [{ name: '', skills: [] }] },
      reads: (answer) => keptWhole(readModelAnswer(answer, starterAnswer(true))),
    },
  },
  'ai/generation/tailoredGeneration.ts': {
    tailoring: {
      wellFormed: { focus: [], sectionOrder: [unlockedSource], rewrites: [], entries: [] },
      emptyFields: { focus: [], summary: [], entries: [], sectionOrder: [], rewrites: [], workApproach: [] },
      reads: (answer) => readModelAnswer(answer, tailoringAnswer(tailoringPlan, offeredFacts(tailoringPlan))).ok,
    },
  },
  'jobs/modelJson.ts': {
    posting: {
      wellFormed: posting,
      emptyFields: { title: '', company: '', city: '', seniority: '', responsibilities: [], mustHave: [], niceToHave: [], keywords: [] },
      reads: (answer) => Boolean(readModelJson(answer, ParsedPostingSchema)),
    },
    match: {
      wellFormed: { score: 72, verdict: '匹配', strategy: '突出 SQL', covered: [{ requirement: 'SQL', evidenceIds: ['e1'], why: '报表' }], gaps: [] },
      emptyFields: { score: 0, verdict: '', strategy: '', covered: [], gaps: [] },
      reads: (answer) => Boolean(readModelJson(answer, MatchResultSchema)),
    },
    tailor: {
      wellFormed: { summary: '五年数据分析经验', summaryPoints: [], sections: [], learningPlan: [] },
      emptyFields: { summary: '', summaryPoints: [], sections: [], learningPlan: [] },
      reads: (answer) => Boolean(readModelJson(answer, TailorResultSchema)),
    },
  },
  'import/modelRequest.ts': {
    resume: {
      wellFormed: { personalInfo: { fullName: '韩梅梅' }, summary: 'Ten years of work.' },
      emptyFields: { personalInfo: { fullName: '' }, summary: '', workExperience: [] },
      reads: (answer) => keptWhole(readModelAnswer(answer, resumeAnswer)),
    },
  },
};

beforeAll(async () => {
  initInterfaceTexts();
  await i18next.changeLanguage('en');
});

describe('every caller of the reader', () => {
  it('is in the table of flows', () => {
    expect(Object.keys(flows).sort()).toEqual(readerCallers(sources));
  });

  const rows = Object.entries(flows).flatMap(([file, named]) => Object.entries(named).flatMap(([name, flow]) => answerRows(flow).map((row) => ({ flow: `${file} ${name}`, ...row, reads: flow.reads }))));
  it.each(rows)('$flow: $row', ({ answer, usable, reads }) => {
    let read: boolean;
    try {
      read = reads(answer);
    } catch {
      read = false;
    }
    expect(read).toBe(usable);
  });
});

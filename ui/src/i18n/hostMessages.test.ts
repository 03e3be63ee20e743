import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { hostMessageText, hostWordingFiles, hostWordings } from './hostMessages';

// The host's lists of its messages to the user: every "*_messages.h" of its sources.
const sources = join(__dirname, '../../../src');
const messageLists = readdirSync(sources, { recursive: true, encoding: 'utf8' }).filter((path) => path.endsWith('_messages.h'));
const constantPattern = /constexpr std::string_view (k\w+)\s*=\s*"([^"]*)";/g;
const hostMessages = messageLists.flatMap((path) =>
  Array.from(readFileSync(join(sources, path), 'utf8').matchAll(constantPattern), (found) => ({ list: path, name: found[1], message: found[2] })),
);
// src/jobs/job_messages.h is worded in host/jobMessages.ts.
const wordingFileOf = (list: string) => `./host/${list.split('/').pop()!.replace(/\.h$/, '').replace(/_(\w)/g, (_all, letter: string) => letter.toUpperCase())}.ts`;
const han = /[\u3400-\u9fff\u3000-\u303f\uff00-\uffef]/;

// A C++ source with its comments blanked and each string literal (plain, prefixed or raw) put
// as `"N"`, N its index in `texts`; character literals become a space.
function lexed(source: string): { code: string; texts: string[] } {
  const texts: string[] = [];
  let code = '';
  let at = 0;
  const end = (found: number) => (found < 0 ? source.length : found);
  while (at < source.length) {
    const next = source.slice(at, at + 2);
    if (next === '//') at = end(source.indexOf('\n', at));
    else if (next === '/*') at = end(source.indexOf('*/', at)) + 2;
    else if (source[at] === "'" && !/\w/.test(source[at - 1] ?? '')) {
      at = end(source.indexOf("'", source[at + 1] === '\\' ? at + 3 : at + 2)) + 1;
      code += ' ';
    } else if (source[at] === '"') {
      let close = at + 1;
      if (source[at - 1] === 'R') {
        const open = source.indexOf('(', at);
        const closer = `)${source.slice(at + 1, open)}"`;
        close = end(source.indexOf(closer, open));
        texts.push(source.slice(open + 1, close));
        close += closer.length - 1;
      } else {
        while (close < source.length && source[close] !== '"') close += source[close] === '\\' ? 2 : 1;
        texts.push(source.slice(at + 1, close));
      }
      code += `"${texts.length - 1}"`;
      at = close + 1;
    } else code += source[at++];
  }
  return { code, texts };
}

const literals = (source: string) => lexed(source).texts;

// Texts in the host's sources that are not messages to the user, and why; everything else the
// interface may show, so a literal in Chinese outside the lists is a message without wording.
const notMessages: { path: string; text?: string; why: string }[] = [
  { path: 'pii/', why: 'the labels masking finds in a resume and the instructions about the masks sent to models' },
  { path: 'skills/builtin_skills.cpp', why: 'the built-in skills as shipped, stored like any skill' },
  { path: 'storage/documents/starter_sections.cpp', why: 'the section titles written into new documents' },
  { path: 'storage/documents/parsed_resume_document.cpp', why: 'the section titles written into parsed resumes' },
  { path: 'storage/documents/markdown_resume_prompt.cpp', why: 'the examples in the prompt sent to models' },
  { path: 'importer/legacy_reader.cpp', why: "the titles given to an earlier version's untitled records" },
  { path: 'ai/resume_tool_forcing.cpp', why: 'the words of a request that ask for a rewrite' },
  { path: 'ai/resume_tool_round.cpp', text: '、', why: 'the separator of the section names a note is filled with' },
  { path: 'jobs/web_tools.cpp', text: '高校 招聘 site:edu.cn', why: 'the query the web search test sends' },
  { path: 'platform/tray_rules.cpp', why: "the tray menu, which the window system shows, not the interface" },
  { path: 'platform/dialog_options.cpp', why: "the buttons of the system's file dialogs" },
  { path: 'storage/consistent_copy.cpp', text: 'not an error', why: "the database library's text for no failure, compared with, never sent" },
  { path: 'storage/sidecar_files.cpp', text: ': ', why: 'a database file joined to why it is refused, which no wording of its own can tell from any other text holding a colon' },
];
const diagnosticLine = /^\[[\w-]+\] /;
const sourceFiles = readdirSync(sources, { recursive: true, encoding: 'utf8' }).filter((path) => /\.(cpp|h)$/.test(path) && !path.endsWith('_messages.h'));
const unlisted = sourceFiles.flatMap((path) =>
  literals(readFileSync(join(sources, path), 'utf8'))
    .filter((text) => han.test(text) && !diagnosticLine.test(text))
    .filter((text) => !notMessages.some((entry) => path.startsWith(entry.path) && (entry.text === undefined || entry.text === text)))
    .map((text) => `${path}: ${text}`),
);
const parts = (text: string) => Array.from(text.matchAll(/\{\w+\}/g), (found) => found[0]).sort();

// Where the host's sources make a failure: the argument of a call that makes one, or what a
// variable named for a failure is given. A literal there is a message to the user unless it is
// one word alone.
const failureCalls = ['failure', 'std::unexpected', 'extraction_failure'];
const failureVariable = /\b\w*(?:failure|error|message|reason|cause)\w*\s*\+?=\s*(?!=)/gi;

// Where the expression starting at `from` ends: at the first closer outside its brackets.
function expressionEnd(code: string, from: number, closers: string): number {
  let depth = 0;
  for (let at = from; at < code.length; at += 1) {
    if (depth === 0 && closers.includes(code[at])) return at;
    if ('([{'.includes(code[at])) depth += 1;
    else if (')]}'.includes(code[at])) depth -= 1;
  }
  return code.length;
}

// The literals of a source's failure sites.
function failureTexts(source: string): string[] {
  const { code, texts } = lexed(source);
  const sites: string[] = [];
  for (const call of failureCalls) {
    for (const found of code.matchAll(new RegExp(`(?<![\\w:.])${call}\\s*\\(`, 'g'))) {
      const from = found.index! + found[0].length;
      sites.push(code.slice(from, expressionEnd(code, from, ')')));
    }
  }
  for (const found of code.matchAll(failureVariable)) {
    const from = found.index! + found[0].length;
    sites.push(code.slice(from, expressionEnd(code, from, ';),}')));
  }
  return sites.flatMap((site) => Array.from(site.matchAll(/"(\d+)"/g), (found) => texts[Number(found[1])]));
}

// One word alone is a code the interface tells failures apart by, or a "{name}" part.
const identifier = /^\w*$/;
const unlistedFailures = sourceFiles.flatMap((path) =>
  failureTexts(readFileSync(join(sources, path), 'utf8'))
    .filter((text) => !identifier.test(text) && !diagnosticLine.test(text))
    .filter((text) => !notMessages.some((entry) => path.startsWith(entry.path) && (entry.text === undefined || entry.text === text)))
    .map((text) => `${path}: ${text}`),
);

describe("the host's messages", () => {
  it('are read from the host, every constant of every list', () => {
    expect(messageLists.length).toBeGreaterThan(0);
    for (const list of messageLists) {
      const declared = readFileSync(join(sources, list), 'utf8').match(/constexpr std::string_view/g)?.length ?? 0;
      expect(hostMessages.filter((entry) => entry.list === list).length, list).toBe(declared);
    }
  });

  it.each(hostMessages.map((entry) => [`${entry.list} ${entry.name}`, entry.message, entry.list]))('%s is worded in both languages', (_name, message, list) => {
    const wording = hostWordingFiles[wordingFileOf(list)]?.[message];
    expect(wording, `${wordingFileOf(list)} words it`).toBeDefined();
    expect(wording.en).not.toMatch(han);
    expect(parts(wording.en)).toEqual(parts(message));
    expect(parts(wording.zh)).toEqual(parts(message));
    // A message of parts alone would be read into every failure the host sends.
    expect(message.replace(/\{\w+\}/g, "")).toMatch(/\S/);
  });

  it('are each in one list', () => {
    const seen = new Map<string, string>();
    const twice = hostMessages.filter((entry) => seen.get(entry.message) !== undefined || !seen.set(entry.message, entry.list));
    expect(twice.map((entry) => `${entry.message}: ${seen.get(entry.message)} and ${entry.list}`)).toEqual([]);
  });

  it('are all in the lists, but for the texts named as no messages: what is in Chinese', () => {
    expect(sourceFiles.length).toBeGreaterThan(0);
    expect(unlisted).toEqual([]);
  });

  it('are all in the lists, but for the texts named as no messages: every failure the host makes', () => {
    expect(unlistedFailures).toEqual([]);
  });

  it('has no wording for a message the host no longer sends, nor a wording file for no list', () => {
    const sent = new Set(hostMessages.map((entry) => entry.message));
    expect(Object.keys(hostWordings).filter((message) => !sent.has(message))).toEqual([]);
    const files = new Set(messageLists.map(wordingFileOf));
    expect(Object.keys(hostWordingFiles).filter((file) => !files.has(file))).toEqual([]);
  });
});

describe('hostMessageText', () => {
  it.each([
    ['这个页面响应太慢，请稍后重试，或直接粘贴公告正文。', 'en', 'This page is answering too slowly. Try again later, or paste the posting text directly.'],
    ['读取页面正文失败：读取超时', 'en', 'Could not read the page body: reading timed out'],
    ['读取页面正文失败：页面正文经过压缩（br），无法读取', 'en', 'Could not read the page body: the page body is compressed (br) and cannot be read'],
    ['读取页面正文失败：Connection reset by peer', 'en', 'Could not read the page body: Connection reset by peer'],
    ['公告正文已更新，请重新打开岗位后再试。', 'en', 'The posting text has changed. Open the posting again and retry.'],
    ['读取页面正文失败：读取超时', 'zh', '读取页面正文失败：读取超时'],
    ['模型服务暂时不可用（请求编号：r-7）', 'en', 'The model service is unavailable for now (request ID: r-7)'],
    ['网络请求失败：Connection refused', 'en', 'The network request failed: Connection refused'],
    ['当前工作区正在使用，暂未切换：busy；读取恢复记录失败：gone', 'en', 'The current workspace is in use, so it was not switched: busy; Could not read the recovery record: gone'],
    ['{second}；读取超时', 'en', '{second}; reading timed out'],
    ['failed to open sqlite database /x/tessmire.db: unable to open', 'zh', '打开数据库 /x/tessmire.db 失败：unable to open'],
    ['Failed to extract text from PDF: the document is protected by a password', 'zh', '提取 PDF 文字失败：该文档有密码保护'],
    ['pdf preview produced a non-PDF file at /t/p.pdf', 'zh', 'PDF 预览在 /t/p.pdf 生成的不是 PDF 文件'],
    ['Request timed out', 'en', 'Request timed out'],
    ['别的失败', 'en', '别的失败'],
  ])('%s in %s reads %s', (message, language, text) => {
    expect(hostMessageText(message, language)).toBe(text);
  });
});

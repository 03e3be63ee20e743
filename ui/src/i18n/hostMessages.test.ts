import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { hostMessagesEn } from './hostMessages.en';
import { hostMessagesZh } from './hostMessages.zh';
import { hostMessageText } from './hostMessages';

// The host's lists of its messages to the user: every "*_messages.h" of its sources.
const sources = join(__dirname, '../../../src');
const messageLists = readdirSync(sources, { recursive: true, encoding: 'utf8' }).filter((path) => path.endsWith('_messages.h'));
const hostMessages = messageLists.flatMap((path) =>
  Array.from(readFileSync(join(sources, path), 'utf8').matchAll(/constexpr std::string_view (k\w+)\s*=\s*"([^"]*)";/g), (found) => ({ list: path, name: found[1], message: found[2] })),
);
const han = /[\u3400-\u9fff\u3000-\u303f\uff00-\uffef]/;

// The string literals of a C++ source, comments left out: plain, prefixed and raw ones.
function literals(source: string): string[] {
  const found: string[] = [];
  let at = 0;
  while (at < source.length) {
    const next = source.slice(at, at + 2);
    if (next === '//') at = source.indexOf('\n', at) >>> 0;
    else if (next === '/*') at = source.indexOf('*/', at) + 2;
    else if (source[at] === "'") at = /[\w]/.test(source[at - 1] ?? '') ? at + 1 : source.indexOf("'", source[at + 1] === '\\' ? at + 3 : at + 2) + 1;
    else if (source[at] === '"' && source[at - 1] === 'R') {
      const open = source.indexOf('(', at);
      const close = `)${source.slice(at + 1, open)}"`;
      const end = source.indexOf(close, open);
      found.push(source.slice(open + 1, end));
      at = end + close.length;
    } else if (source[at] === '"') {
      let end = at + 1;
      while (source[end] !== '"') end += source[end] === '\\' ? 2 : 1;
      found.push(source.slice(at + 1, end));
      at = end + 1;
    } else at += 1;
  }
  return found;
}

// Texts in the host's sources that are not messages to the user, and why; everything else the
// interface may show, so a literal in Chinese outside the lists is a message without wording.
const notMessages: { path: string; text?: string; why: string }[] = [
  { path: 'pii/', why: 'the labels masking finds in a resume and the instructions about the masks sent to models' },
  { path: 'skills/builtin_skills.cpp', why: 'the built-in skills as shipped, stored like any skill' },
  { path: 'storage/documents/', why: 'the section titles written into documents and the examples in prompts' },
  { path: 'importer/legacy_reader.cpp', why: "the titles given to an earlier version's untitled records" },
  { path: 'ai/resume_tool_forcing.cpp', why: 'the words of a request that ask for a rewrite' },
  { path: 'ai/resume_tool_round.cpp', text: '、', why: 'the separator of the section names a note is filled with' },
  { path: 'jobs/web_tools.cpp', text: '高校 招聘 site:edu.cn', why: 'the query the web search test sends' },
  { path: 'platform/tray_rules.cpp', why: "the tray menu, which the window system shows, not the interface" },
  { path: 'platform/dialog_options.cpp', why: "the buttons of the system's file dialogs" },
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

describe("the host's messages", () => {
  it('are read from the host', () => {
    expect(messageLists.length).toBeGreaterThan(0);
    expect(hostMessages.length).toBeGreaterThan(0);
  });

  it.each(hostMessages.map((entry) => [`${entry.list} ${entry.name}`, entry.message]))('%s is worded in both languages', (_name, message) => {
    expect(hostMessagesZh[message]).toBeDefined();
    expect(hostMessagesEn[message]).toBeDefined();
    expect(hostMessagesEn[message]).not.toMatch(han);
    expect(parts(hostMessagesEn[message])).toEqual(parts(message));
    expect(parts(hostMessagesZh[message])).toEqual(parts(message));
  });

  it('are all in the lists, but for the texts named as no messages', () => {
    expect(sourceFiles.length).toBeGreaterThan(0);
    expect(unlisted).toEqual([]);
  });

  it('has no wording for a message the host no longer sends', () => {
    const sent = new Set(hostMessages.map((entry) => entry.message));
    expect(Object.keys(hostMessagesEn).filter((message) => !sent.has(message))).toEqual([]);
    expect(Object.keys(hostMessagesZh).filter((message) => !sent.has(message))).toEqual([]);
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
    ['Request timed out', 'en', 'Request timed out'],
    ['别的失败', 'en', '别的失败'],
  ])('%s in %s reads %s', (message, language, text) => {
    expect(hostMessageText(message, language)).toBe(text);
  });
});

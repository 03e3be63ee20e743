import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { hostMessageText, hostWordingFiles, hostWordings } from './hostMessages';

// The host's lists of its messages to the user: every "*_messages.h" of its sources.
const sources = join(__dirname, '../../../src');
const messageLists = readdirSync(sources, { recursive: true, encoding: 'utf8' }).filter((path) => path.endsWith('_messages.h'));
// A message may quote with escaped quotes: the host sends them as plain ones.
const constantPattern = /constexpr std::string_view (k\w+)\s*=\s*"((?:[^"\\]|\\.)*)";/g;
const unescaped = (literal: string) => literal.replace(/\\(["\\])/g, '$1');
const hostMessages = messageLists.flatMap((path) =>
  Array.from(readFileSync(join(sources, path), 'utf8').matchAll(constantPattern), (found) => ({ list: path, name: found[1], message: unescaped(found[2]) })),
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

// Texts in the host's sources that are not messages to the user, and why; everything else the
// interface may show, so a literal in Chinese outside the lists is a message without wording.
const notMessages: { path: string; text?: string; why: string }[] = [
  { path: 'pii/', why: 'the labels masking finds in a resume and the instructions about the masks sent to models' },
  { path: 'ai/provider_http.cpp', text: 'provider body not wanted', why: 'marks a reply whose body the caller did not ask for, and is replaced by the reply itself before anyone reads it' },
  { path: 'support/curl_library.cpp', text: 'libcurl.so.4', why: "the HTTP library's file name, a part of the message that says it could not be loaded" },
  { path: 'skills/builtin_skills.cpp', why: 'the built-in skills as shipped, stored like any skill' },
  { path: 'importer/legacy_reader.cpp', text: '未命名简历', why: "the title given to an earlier version's untitled resume" },
  { path: 'importer/legacy_reader.cpp', text: '新对话', why: "the title given to an earlier version's untitled chat" },
  ...['column {} is NULL', 'column {} is not text', 'column {} is not valid UTF-8', 'column {} is not an integer'].map((text) => ({
    path: 'importer/legacy_reader.cpp',
    text,
    why: "a legacy row's column that cannot be read, only ever the cause of the failure to collect its table",
  })),
  ...["invalid base64 character '{}'", 'base64 payload has an invalid length'].map((text) => ({
    path: 'importer/legacy_secrets_import.cpp',
    text,
    why: "where a legacy secret's base64 breaks, only ever the cause of the failure to decode it",
  })),
  { path: 'storage/documents/starter_sections.cpp', why: 'the section titles written into new documents' },
  { path: 'storage/documents/parsed_resume_document.cpp', why: 'the section titles written into parsed resumes' },
  { path: 'storage/documents/markdown_resume_prompt.cpp', why: 'the examples in the prompt sent to models' },
  { path: 'ai/resume_tool_forcing.cpp', why: 'the words of a request that ask for a rewrite' },
  { path: 'ai/resume_tool_round.cpp', text: '、', why: 'the separator of the section names a note is filled with' },
  { path: 'jobs/web_tools.cpp', text: '高校 招聘 site:edu.cn', why: 'the query the web search test sends' },
  { path: 'platform/tray_rules.cpp', why: "the tray menu, which the window system shows, not the interface" },
  { path: 'platform/dialog_options.cpp', why: "the buttons of the system's file dialogs" },
  { path: 'app/configuration_thread.cpp', text: 'no result', why: 'the cause in the line a failed start prints, before there is a window' },
  { path: 'desktop/gtk_shell.cpp', text: 'cannot open the display', why: 'printed when the window cannot start, so no interface shows it' },
  { path: 'desktop/tray.cpp', why: "the tray icon's failures, which only the log receives" },
  { path: 'platform/embedded_files.cpp', text: 'failed to decompress embedded file ', why: "the web engine's failure of a request for the interface's own files, which no screen reads" },
  { path: 'entitlement/config_signature.cpp', text: 'the payload holds a value without a JSON text', why: 'a payload that cannot be written is refused by its verdict or kept without a digest' },
  { path: 'entitlement/device_creation.cpp', text: 'windows|', why: 'the head of the text the hardware hash is made from' },
  { path: 'entitlement/relay_submission.cpp', text: 'the reader stopped the answer', why: "ends the transfer at the reader's stop, which is told as a stop, not a failure" },
  { path: 'support/json_reader.cpp', why: "the JSON reader's diagnostics, which come with a position and only ever as the cause of a listed message" },
  { path: 'support/json_read_error.cpp', why: "the JSON reader's diagnostics, which only ever come as the cause of a listed message" },
  { path: 'support/minisign.cpp', text: 'failed to read ', why: 'a pattern "failed to read {path}" would read every other "failed to read …" the host sends' },
  { path: 'support/minisign.cpp', text: 'failed to open ', why: 'a pattern "failed to open {path}" would read every other "failed to open …" the host sends' },
  { path: 'support/records/record_reader.h', why: "the JSON reader's diagnostics on a record, which only ever come as the cause of a listed message" },
  { path: 'workspace/recovery_state.cpp', text: 'a UUID', why: "what the reader's diagnostic wanted, only ever the cause of an unreadable recovery record" },
  {
    path: 'workspace/workspace_lock.cpp',
    text: 'the window lock {} cannot be taken: {}; remove it so that a start can tell whether ',
    why: 'a start that cannot take the window lock writes why to the terminal and ends before any window opens',
  },
  { path: 'workspace/workspace_lock.cpp', text: 'Quorvane already runs on this workspace', why: "the rest of the window lock's refusal" },
  { path: 'storage/consistent_copy.cpp', text: 'not an error', why: "the database library's text for no failure, compared with, never sent" },
  { path: 'storage/sidecar_files.cpp', text: ': ', why: 'a database file joined to why it is refused, which no wording of its own can tell from any other text holding a colon' },
];
const diagnosticLine = /^\[[\w-]+\] /;
const sourceFiles = readdirSync(sources, { recursive: true, encoding: 'utf8' }).filter((path) => /\.(cpp|h)$/.test(path) && !path.endsWith('_messages.h'));
// Every source outside the lists, read and lexed once for all the scans below.
const lexedSources = sourceFiles.map((path) => ({ path, ...lexed(readFileSync(join(sources, path), 'utf8')) }));
const named = (path: string, text: string) => notMessages.some((entry) => path.startsWith(entry.path) && (entry.text === undefined || entry.text === text));
const unlisted = lexedSources.flatMap(({ path, texts }) =>
  texts
    .filter((text) => han.test(text) && !diagnosticLine.test(text) && !named(path, text))
    .map((text) => `${path}: ${text}`),
);
const parts = (text: string) => Array.from(text.matchAll(/\{\w+\}/g), (found) => found[0]).sort();

// Where the host's sources make a failure: the argument of a call that makes one, or what a
// variable named for a failure is given. A literal there is a message to the user unless it is
// one word alone. The calls that make a failure: the result's own, and the wrappers of the folders that fill a
// message of their own into one (the sync's requests, the updater's, the platform's, the
// importer's decoding, the JSON reader's, the PDF text extraction's, the connectivity test's).
const failureCalls = [
  'failure',
  'std::unexpected',
  'runtime_failure',
  'endpoint_failure',
  'not_sent',
  'platform_error',
  'platform_error_owned',
  'check_http_status',
  'send_webdav',
  'send_for_status',
  'fail',
  'failed_migration_execution',
  'json_read_failure',
  'extraction_failure',
];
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

// The texts the sources outside the lists give a name ("constexpr std::string_view kName = …"):
// a failure made of one is a literal at one remove.
const namedTexts = new Map(
  lexedSources.flatMap(({ code, texts }) =>
    Array.from(
      code.matchAll(/\b(?:constexpr|const)\s+(?:std::string_view|std::string|char|char\s*\*|const\s+char\s*\*|auto)\s*(k[A-Z]\w*)(?:\[\])?\s*=\s*"(\d+)"\s*;/g),
      (found) => [found[1], texts[Number(found[2])]] as const,
    ),
  ),
);

// The literals of a source's failure sites, and the named texts they use.
function failureTexts({ code, texts }: { code: string; texts: string[] }): string[] {
  const sites: string[] = [];
  for (const call of failureCalls) {
    for (const found of code.matchAll(new RegExp(`(?<![\\w:.])(?:qv::|::)?${call}\\s*\\(`, 'g'))) {
      const from = found.index! + found[0].length;
      sites.push(code.slice(from, expressionEnd(code, from, ')')));
    }
  }
  for (const found of code.matchAll(failureVariable)) {
    const from = found.index! + found[0].length;
    sites.push(code.slice(from, expressionEnd(code, from, ';),}')));
  }
  return sites.flatMap((site) => [
    ...Array.from(site.matchAll(/"(\d+)"/g), (found) => texts[Number(found[1])]),
    ...Array.from(site.matchAll(/\bk[A-Z]\w*/g), (found) => namedTexts.get(found[0])).filter((text) => text !== undefined),
  ]);
}

// One word alone is a code the interface tells failures apart by, or a "{name}" part.
const identifier = /^\w*$/;
const unlistedFailures = lexedSources.flatMap((source) =>
  failureTexts(source)
    .filter((text) => !identifier.test(text) && !diagnosticLine.test(text) && !named(source.path, text))
    .map((text) => `${source.path}: ${text}`),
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
    ['响应格式不正确：userId holds a control character or is too long', 'zh', '响应格式不正确：账号 ID（userId）含有控制字符或过长'],
    ['failed to write secret to the Secret Service (quorvane-device): the Secret Service is not available: Name has no owner', 'zh', '无法将凭据保存到系统密钥环（quorvane-device）：系统密钥环服务不可用：Name has no owner'],
    ['当前工作区正在使用，暂未切换：busy；读取恢复记录失败：gone', 'en', 'The current workspace is in use, so it was not switched: busy; Could not read the recovery record: gone'],
    ['{second}；读取超时', 'en', '{second}; reading timed out'],
    ['failed to install update: signature mismatch', 'zh', '安装更新失败：signature mismatch'],
    [
      "failed to check for updates: update endpoint https://u.example/feed: the update manifest's version '1.x' is not a semantic version",
      'zh',
      '检查更新失败：更新地址 https://u.example/feed：更新信息中的版本号有误：“1.x”不是有效的版本号',
    ],
    [
      'update endpoint https://u.example/feed: the update manifest is not valid JSON: at line 1, column 2: expected a value',
      'zh',
      '更新地址 https://u.example/feed：更新信息不是有效的 JSON：at line 1, column 2: expected a value',
    ],
    ["failed to fetch OpenAI models: provider 'openai' returned 401 Unauthorized", 'zh', '获取 OpenAI 模型列表失败：服务商“openai”返回 401 Unauthorized'],
    ['Failed to read PDF file: the file is larger than 20 MiB', 'zh', '读取 PDF 文件失败：文件超过 20 MiB，无法读取'],
    [
      'importer migration is blocked until dry-run passes: Importer dry-run found blocking issues. Resolve before commit execution.',
      'zh',
      '导入预检通过前不能迁移旧版数据：导入预检发现了阻止迁移的问题，请先解决后再执行。',
    ],
    ['failed to insert imported document section s-1: UNIQUE constraint failed: document_sections.id', 'zh', '写入导入的简历模块 s-1 失败：UNIQUE constraint failed: document_sections.id'],
    ['POST https://api.example/v1 failed: nothing arrived for 30000 ms', 'zh', '请求 POST https://api.example/v1 失败：30000 毫秒内没有收到任何数据'],
    ['invalid args `input` for command `save_document`: command save_document missing required key input', 'zh', '命令 `save_document` 的参数 `input` 无效：命令 save_document 缺少必需的参数 input'],
    ['failed to read SKILL.md content: no text encoding reads it', 'zh', '读取 SKILL.md 内容失败：无法识别其文字编码'],
    ['failed to save skill 面试-教练: database is locked', 'zh', '保存 Skill 面试-教练 失败：database is locked'],
    [
      'failed to write /home/u/workspace/settings/workspace-settings.json: No space left on device',
      'zh',
      '写入 /home/u/workspace/settings/workspace-settings.json 失败：No space left on device',
    ],
    ['failed to open sqlite database /x/tessmire.db: unable to open', 'zh', '打开数据库 /x/tessmire.db 失败：unable to open'],
    ['Failed to extract text from PDF: the document is protected by a password', 'zh', '提取 PDF 文字失败：该文档有密码保护'],
    ['pdf preview produced a non-PDF file at /t/p.pdf', 'zh', 'PDF 预览在 /t/p.pdf 生成的不是 PDF 文件'],
    ['Request timed out', 'en', 'Request timed out'],
    ['别的失败', 'en', '别的失败'],
    ['failed to decode snapshot database: invalid base64 text of 13 characters', 'zh', '解码快照数据库失败：长度为 13 个字符的 base64 文本无效'],
    [
      'failed to download WebDAV snapshot: timed out; no older snapshot could stand in for it: 2 tried, the last quorvane-snapshot-7.json: snapshot database failed its integrity check: row 3 missing',
      'zh',
      '下载 WebDAV 快照失败：timed out；也没有能替代它的较早快照：试了 2 个，最后一个 quorvane-snapshot-7.json：快照数据库没有通过完整性检查：row 3 missing',
    ],
  ])('%s in %s reads %s', (message, language, text) => {
    expect(hostMessageText(message, language)).toBe(text);
  });
});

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
    ['Request timed out', 'en', 'Request timed out'],
    ['别的失败', 'en', '别的失败'],
  ])('%s in %s reads %s', (message, language, text) => {
    expect(hostMessageText(message, language)).toBe(text);
  });
});

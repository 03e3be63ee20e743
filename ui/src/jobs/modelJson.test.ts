import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { AI_STREAM_EVENT, type AiStreamEvent } from '../desktop/aiStream';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { readModelJson, runJobsJson } from './modelJson';
import { objectOrEmpty, stringField, type ModelSchema } from './modelSchema';

beforeAll(() => {
  initInterfaceTexts();
});

const schema: ModelSchema<{ title: string; note: string }> = {
  parse(value) {
    const record = objectOrEmpty(value);
    return { title: stringField(record.title), note: stringField(record.note) };
  },
};

describe('readModelJson', () => {
  it.each([
    ['a fence in the middle', '先说一句。\n```json\n{"title": "分析师"}\n```\n再说一句。', { title: '分析师', note: '' }],
    ['quotes inside a value', '{"title": "他说"好"就行", "note": "x"}', { title: '他说"好"就行', note: 'x' }],
    ['a trailing comma', '{"title": "分析师", "note": "y",}', { title: '分析师', note: 'y' }],
    ['prose around an unfenced object', '结果如下 {"title": "分析师"} 以上。', { title: '分析师', note: '' }],
  ])('reads %s', (_name, text, expected) => {
    expect(readModelJson(text, schema)).toEqual(expected);
  });

  it('shows the beginning of an answer that holds no JSON', () => {
    const answer = '不'.repeat(700);
    expect(() => readModelJson(answer, schema)).toThrow(
      `模型没有按要求返回 JSON（原始输出 700 字符，开头如下），请重试或换一个模型：\n${'不'.repeat(600)}…`,
    );
    expect(() => readModelJson(' 短答 ', schema)).toThrow('（原始输出 4 字符，开头如下），请重试或换一个模型：\n 短答 ');
  });

  // The user reads the failure in their own language; what the model sent stays as it came.
  it.each([
    ['zh', '模型没有按要求返回 JSON（原始输出 23 字符，开头如下），请重试或换一个模型：\n抱歉，服务繁忙。{"title": "分析师"'],
    ['en', 'The model did not return JSON as asked (23 characters received, the beginning is below). Try again or switch to another model:\n抱歉，服务繁忙。{"title": "分析师"'],
  ])('words an unreadable answer in %s', async (language, message) => {
    await i18next.changeLanguage(language);
    try {
      expect(() => readModelJson('抱歉，服务繁忙。{"title": "分析师"', schema)).toThrow(message);
    } finally {
      await i18next.changeLanguage('zh');
    }
  });

  // The repair library would read prose as a string or a list of strings.
  it.each(['I cannot help with that.', 'title: x, note: y', '["分析师"]', '"分析师"'])('does not take prose or a value other than an object (%j) for an answer', (answer) => {
    expect(() => readModelJson(answer, schema)).toThrow('模型没有按要求返回 JSON');
  });
});

describe('runJobsJson', () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.remove());

  it('reads a whole answer and reports the step', async () => {
    bridge = installFakeBridge({ jobs_run_json: () => ({ title: '分析师' }) });
    const steps: string[] = [];
    await expect(runJobsJson('jobs.parse', schema, 'sys', 'user', 3000, { onStep: (step) => steps.push(step) })).resolves.toEqual({ title: '分析师', note: '' });
    expect(steps).toEqual(['generating']);
    expect(bridge.calls[0]!.args).toEqual({ input: { scope: 'jobs.parse', system: 'sys', prompt: 'user', maxTokens: 3000 } });
  });

  it('refuses an empty whole answer without reading it', async () => {
    bridge = installFakeBridge({ jobs_run_json: () => '  ' });
    await expect(runJobsJson('jobs.match', schema, 's', 'u', 4000)).rejects.toThrow('模型未返回结构化正文，请重试或切换模型。');
  });

  it('passes the command failure on as an Error', async () => {
    bridge = installFakeBridge({
      jobs_run_json: () => {
        throw '积分不足';
      },
    });
    await expect(runJobsJson('jobs.match', schema, 's', 'u', 4000)).rejects.toThrow('积分不足');
  });

  // The host refuses, in its own words, an answer without a readable object after streaming it;
  // the user is told why in their language, with what the model sent. Any other failure of the
  // stream is passed on as it came.
  it.each([
    ['prose', 'Sorry, the service is overloaded.', 'response did not contain a JSON object', '模型没有按要求返回 JSON（原始输出 33 字符'],
    ['a cut-off object', '{"title": "分析', 'response did not contain a closing JSON object（请求编号：r1）', '模型没有按要求返回 JSON（原始输出 13 字符'],
    ['a dropped connection', '{"title": "分析', '连接中断', '连接中断'],
  ])('words a streamed answer the host refused (%s)', async (_case, answer, hostFailure, shown) => {
    bridge = installFakeBridge({
      jobs_run_json_stream: (args) => {
        const requestId = (args.input as { requestId: string }).requestId;
        queueMicrotask(() => {
          bridge.emit(AI_STREAM_EVENT, { requestId, kind: 'delta', deltaText: answer, accumulatedText: answer });
          bridge.emit(AI_STREAM_EVENT, { requestId, kind: 'error', errorMessage: hostFailure });
        });
        return { requestId };
      },
    });
    await expect(runJobsJson('jobs.parse', schema, 's', 'u', 3000, { onEvent: () => undefined })).rejects.toThrow(shown);
  });

  it('streams when asked and reads the collected text', async () => {
    const events: AiStreamEvent[] = [];
    bridge = installFakeBridge({
      jobs_run_json_stream: (args) => {
        const requestId = (args.input as { requestId: string }).requestId;
        queueMicrotask(() => {
          bridge.emit(AI_STREAM_EVENT, { requestId: 'other', kind: 'completed', accumulatedText: '{}' });
          bridge.emit(AI_STREAM_EVENT, { requestId, kind: 'completed', accumulatedText: '```json\n{"title":"流式"}\n```' });
        });
        return { requestId };
      },
    });
    const result = await runJobsJson('jobs.tailor', schema, 's', 'u', 6000, { onEvent: (event) => events.push(event), requestIdPrefix: 'job-task-1' });
    expect(result.title).toBe('流式');
    expect(events).toHaveLength(1);
    expect((bridge.calls[0]!.args.input as { requestId: string }).requestId).toMatch(/^job-task-1-/);
  });
});

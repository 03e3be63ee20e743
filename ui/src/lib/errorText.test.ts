import i18next from 'i18next';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { errorText, hostErrorText } from './errorText';

describe('errorText', () => {
  const before = i18next.language;
  beforeAll(() => i18next.init({ resources: {} }));
  afterAll(() => i18next.changeLanguage(before));

  it.each([
    ['en', '模型服务暂时不可用', 'The model service is unavailable for now'],
    ['en', new Error('保存岗位失败：disk full'), 'Could not save the posting: disk full'],
    ['zh', '保存岗位失败：disk full', '保存岗位失败：disk full'],
    ['en', new Error('socket closed'), 'socket closed'],
  ])('in %s words %j', async (language, failure, text) => {
    await i18next.changeLanguage(language);
    expect(errorText(failure)).toBe(text);
    expect(hostErrorText(failure)).toBe(failure instanceof Error ? failure.message : failure);
  });
});

import { describe, expect, it } from 'vitest';
import { candidateTitle, kindLabel } from './workspaceRecoveryText';

const candidate = (id: string, label = '中文标签') => ({ id, label, path: '/p', kind: 'userData', selectable: true });

describe('recovery panel texts', () => {
  it.each([
    ['legacy', 'en', 'Previous workspace'],
    ['before-migrate', 'en-GB', 'Backup before the 1.8.10 migration'],
    ['current', 'en', 'Current workspace'],
    ['0b5e7f4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b', 'en', 'Workspace saved before switching (0b5e7f4a)'],
    ['legacy', 'zh-CN', '中文标签'],
    ['legacy', 'fr', '中文标签'],
  ])('titles %s in %s as %s', (id, language, title) => {
    expect(candidateTitle(candidate(id), language)).toBe(title);
  });

  it.each([
    ['seedOnly', 'zh', '仅有初始内容'],
    ['damaged', 'en', 'Integrity check failed, retained'],
    ['unavailable', 'zh', '暂时无法读取'],
    ['missing', 'en', 'missing'],
    ['somethingNew', 'zh', 'somethingNew'],
  ])('labels kind %s in %s', (kind, language, label) => {
    expect(kindLabel(kind, language)).toBe(label);
  });
});

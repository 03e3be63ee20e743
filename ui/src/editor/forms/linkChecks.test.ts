import { describe, expect, it } from 'vitest';
import type { ResumeSection } from '../../records/document';
import { parseRepoAddress } from './github';
import { detectQrLinks, isValidQrUrl } from './qrCodes';

describe('QR link check', () => {
  it.each([
    ['', true],
    ['   ', true],
    ['example.com', true],
    ['https://example.com/path?q=1', true],
    ['http://localhost:5173', true],
    ['192.168.1.20', true],
    ['intranet', false],
    ['https://example.c', false],
    ['ftp://example.com', false],
    ['http//broken', false],
  ])('%j is valid: %s', (url, valid) => {
    expect(isValidQrUrl(url)).toBe(valid);
  });
});

describe('QR auto-detect', () => {
  const sections = [
    { type: 'personal_info', content: { website: 'https://me.dev' } },
    { type: 'github', content: { items: [{ id: 'g1', repoUrl: 'https://github.com/a/b', name: '' }, { id: 'g2', repoUrl: '' }] } },
  ] as unknown as ResumeSection[];

  it('collects the website and repositories once, skipping links already listed', () => {
    const first = detectQrLinks(sections, [], 42);
    expect(first).toEqual([
      { id: 'qr-42-web', label: 'Website', url: 'https://me.dev' },
      { id: 'qr-42-g1', label: 'GitHub', url: 'https://github.com/a/b' },
    ]);
    expect(detectQrLinks(sections, [{ url: 'HTTPS://ME.DEV' }, ...first.slice(1)], 43)).toEqual([]);
  });
});

describe('repository address', () => {
  it.each([
    ['https://github.com/owner/repo', { owner: 'owner', repo: 'repo' }],
    ['github.com/owner/repo.js/tree/main', { owner: 'owner', repo: 'repo.js' }],
    ['see https://github.com/o/r?tab=readme', { owner: 'o', repo: 'r' }],
    ['https://github.com/o/r#top', { owner: 'o', repo: 'r' }],
    ['https://github.com/only-owner', null],
    ['https://gitlab.com/o/r', null],
  ])('%s', (text, address) => {
    expect(parseRepoAddress(text)).toEqual(address);
  });
});

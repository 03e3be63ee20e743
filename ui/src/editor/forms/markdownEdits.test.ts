import { describe, expect, it } from 'vitest';
import { insertLink, toggleBulletLines, toggleLineBullet, wrapSelection } from './markdownEdits';

describe('Markdown toolbar edits', () => {
  it('wraps the selection and keeps the wrapped text selected', () => {
    expect(wrapSelection('make it bold', 8, 12, '**')).toEqual({ text: 'make it **bold**', start: 10, end: 14 });
    expect(wrapSelection('ab', 1, 1, '[', '](https://)')).toEqual({ text: 'a[](https://)b', start: 2, end: 2 });
  });

  it('links the selection, or a stand-in text, and selects the word url', () => {
    const selected = insertLink('see docs here', 4, 8);
    expect(selected.text).toBe('see [docs](url) here');
    expect(selected.text.slice(selected.start, selected.end)).toBe('url');
    const empty = insertLink('go ', 3, 3);
    expect(empty.text).toBe('go [链接文字](url)');
    expect(empty.text.slice(empty.start, empty.end)).toBe('url');
  });

  it('toggles the bullet of the caret line only', () => {
    expect(toggleLineBullet('one\ntwo', 5).text).toBe('one\n- two');
    expect(toggleLineBullet('one\n- two', 7).text).toBe('one\ntwo');
  });

  it('adds bullets to every touched line unless all have one, and selects the lines', () => {
    const added = toggleBulletLines('a\n- b\nc', 0, 4);
    expect(added.text).toBe('- a\n- - b\nc');
    expect(added.text.slice(added.start, added.end)).toBe('- a\n- - b');
    expect(toggleBulletLines('- a\n- b', 1, 5).text).toBe('a\nb');
  });
});

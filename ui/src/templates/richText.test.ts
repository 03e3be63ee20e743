import { describe, expect, it } from 'vitest';
import { parseBulletLines, renderInlineMarkdown, renderRichText } from './richText';

describe('renderInlineMarkdown', () => {
  it.each([
    ['**bold** and __also__', '<strong>bold</strong> and <strong>also</strong>'],
    ['an *em* and _em_', 'an <em>em</em> and <em>em</em>'],
    ['~~gone~~', '<del>gone</del>'],
    ['`a*b*c`', '<code>a*b*c</code>'],
    ['[site](https://x.dev/a)', '<a href="https://x.dev/a" target="_blank" rel="noopener noreferrer">site</a>'],
    ['[bad](javascript:alert(1))', '[bad](javascript:alert(1))'],
    ['a < b & "c"', 'a &lt; b &amp; &quot;c&quot;'],
    ['[x](https://e.dev/"onmouseover=")', '<a href="https://e.dev/&quot;onmouseover=&quot;" target="_blank" rel="noopener noreferrer">x</a>'],
    ['`<script>`', '<code>&lt;script&gt;</code>'],
    ['\uE0009\uE000 left', ' left'],
  ])('%j', (text, html) => {
    expect(renderInlineMarkdown(text)).toBe(html);
  });

  it('gives empty text for a missing value', () => {
    expect(renderInlineMarkdown(undefined)).toBe('');
  });
});

describe('parseBulletLines', () => {
  it.each([
    ['- one\n\n– two\n• three', ['one', 'two', 'three']],
    ['- one\nplain', null],
    ['-tight', null],
    ['', null],
  ])('%j', (text, items) => {
    expect(parseBulletLines(text)).toEqual(items);
  });
});

describe('renderRichText', () => {
  it('closes a list before a plain line without a break', () => {
    expect(renderRichText('- a\n- b\nplain')).toBe('<ul style="margin:2px 0;padding-left:16px;list-style-type:disc"><li>a</li><li>b</li></ul>plain');
  });

  it('breaks between plain lines but not after an element', () => {
    expect(renderRichText('first\n**bold**\nthird')).toBe('first<br><strong>bold</strong>third');
  });

  it('renders one line inline and takes a list style', () => {
    expect(renderRichText('*x*')).toBe('<em>x</em>');
    expect(renderRichText('- a\n- b', { listStyle: 'x"y' })).toBe('<ul style="x&quot;y"><li>a</li><li>b</li></ul>');
    expect(renderRichText('a\nb', { lineBreak: false })).toBe('ab');
  });
});

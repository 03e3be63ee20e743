// Every text the user can write, in every field of every section type, holding the line starts
// and inline marks CommonMark and GFM give a meaning: the Markdown export read back by cmark
// and by cmark-gfm shows each text as written, and links only to web and mail addresses.
import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { sectionTypes } from '../templates/ids';
import { parseXml, type XmlNode } from '../testing/commonMarkXml';
import { resumeWith, sectionContent } from '../testing/everyField';
import { sampleResume } from './fixtures/sampleResume';
import { resumeToMarkdown } from './markdown';

// What a reader shows inline, with every kind of markup spelled out so that it cannot pass
// for the text a user wrote.
function inline(node: XmlNode): string {
  const inner = () => node.children.map(inline).join('');
  switch (node.name) {
    case 'text':
      return node.text;
    case 'code':
      return `⟨code⟩${node.text}⟨/code⟩`;
    case 'linebreak':
      return ' ⏎ ';
    case 'softbreak':
      return ' ~ ';
    case 'link':
      // A web address shown as a link to itself still reads as written.
      if (inner() === node.attributes.destination) return inner();
      return `⟨${node.name} ${node.attributes.destination}⟩${inner()}⟨/${node.name}⟩`;
    case 'image':
      return `⟨${node.name} ${node.attributes.destination}⟩${inner()}⟨/${node.name}⟩`;
    case 'emph':
    case 'strong':
    case 'strikethrough':
    case 'html_inline':
      return `⟨${node.name}⟩${node.name === 'html_inline' ? node.text : inner()}⟨/${node.name}⟩`;
    default:
      return inner();
  }
}

const LEAF_BLOCKS = new Set(['heading', 'paragraph', 'code_block', 'html_block', 'thematic_break', 'table']);

function blocks(node: XmlNode, depth = 0): string[] {
  return node.children.flatMap((child) =>
    LEAF_BLOCKS.has(child.name)
      ? [`${'  '.repeat(depth)}${child.name} ${child.children.length > 0 ? child.children.map(inline).join('') : child.text}`]
      : [`${'  '.repeat(depth)}${child.name}`, ...blocks(child, depth + 1)],
  );
}

function links(node: XmlNode): string[] {
  return [...(node.name === 'link' || node.name === 'image' ? [node.attributes.destination ?? ''] : []), ...node.children.flatMap(links)];
}

const READERS: [string, string[]][] = [
  ['cmark', ['-t', 'xml']],
  ['cmark-gfm', ['-e', 'strikethrough', '-e', 'table', '-t', 'xml']],
];

function read(reader: [string, string[]], markdown: string): XmlNode {
  return parseXml(execFileSync(reader[0], reader[1], { input: markdown, encoding: 'utf8' }));
}

// Words no reader gives a meaning, standing for the texts of the plain and of the Markdown-lite
// fields in the export that shows the document's shape.
const PLACEHOLDER = 'qvplaceholder';
const RICH_PLACEHOLDER = 'qvrichfield';

// Texts with a meaning in Markdown. `rich` is how a Markdown-lite field shows the text, when
// that differs from the text; null where the text is Markdown-lite's own bullet line.
const SPECIAL_TEXTS: { text: string; rich?: string | null }[] = [
  { text: '# Heading' },
  { text: '###### Six' },
  { text: '> Quoted' },
  { text: '1. Led the migration' },
  { text: '2) Second' },
  { text: '- Dash item', rich: null },
  { text: '* Star item', rich: null },
  { text: '+ Plus item' },
  { text: '***' },
  { text: '---' },
  { text: '___' },
  { text: '===' },
  { text: '--' },
  { text: '```js' },
  { text: '~~~' },
  { text: '<div>block</div>' },
  { text: '[x]: javascript:alert(1)' },
  { text: '[x]: https://e.example' },
  { text: '| a | b |' },
  { text: 'Lang C #' },
  { text: 'a *b* c', rich: 'a ⟨emph⟩b⟨/emph⟩ c' },
  { text: 'a **b** c', rich: 'a ⟨strong⟩b⟨/strong⟩ c' },
  { text: 'a _b_ c', rich: 'a ⟨emph⟩b⟨/emph⟩ c' },
  { text: 'snake_case_name' },
  { text: 'use `a<b>~c` here', rich: 'use ⟨code⟩a<b>~c⟨/code⟩ here' },
  { text: 'use ``a ` b`` here', rich: 'use ⟨code⟩a ` b⟨/code⟩ here' },
  { text: 'one ` tick' },
  { text: 'path C:\\dir\\file' },
  { text: 'ends in \\' },
  { text: 'x & y &amp; z &#65;' },
  { text: '<b>bold</b>' },
  { text: '<https://e.example>' },
  { text: '[t](javascript:alert(1))' },
  { text: '[t](<javascript:alert(1)>)' },
  { text: '[t](https://ok.example)', rich: '⟨link https://ok.example⟩t⟨/link⟩' },
  { text: 'see [x] and [x][y]' },
  { text: '15k~20k, 20k~30k' },
  { text: '~~gone~~' },
  { text: '50% | 60%' },
];

describe('the Markdown export read back', () => {
  const placeholderTrees = READERS.map((reader) => blocks(read(reader, resumeToMarkdown(resumeWith(PLACEHOLDER, RICH_PLACEHOLDER)))));

  it('names a field for every section type', () => {
    for (const type of sectionTypes) expect(() => sectionContent(type, 'x', 'x')).not.toThrow();
  });

  it.each(SPECIAL_TEXTS)('shows $text as written in every field', ({ text, rich }) => {
    const markdown = resumeToMarkdown(resumeWith(text, rich === null ? RICH_PLACEHOLDER : text));
    READERS.forEach((reader, index) => {
      const tree = read(reader, markdown);
      const richShown = rich === null ? RICH_PLACEHOLDER : (rich ?? text);
      const expected = placeholderTrees[index]!.map((line) => line.replaceAll(PLACEHOLDER, text).replaceAll(RICH_PLACEHOLDER, richShown));
      expect(blocks(tree), `${reader[0]}\n${markdown}`).toEqual(expected);
      for (const destination of links(tree)) expect(destination, reader[0]).toMatch(/^(https?:\/\/|mailto:)/i);
    });
  });

  it('makes no link of a definition in one field and its use in another', () => {
    const resume = sampleResume();
    resume.sections[1]!.content = { text: '[cv]: javascript:alert(1)\n[site]: https://e.example "t"' };
    const items = resume.sections[2]!.content.items as Record<string, unknown>[];
    items[0]!.description = 'see [cv], [site] and [cv][]';
    for (const reader of READERS) {
      const tree = read(reader, resumeToMarkdown(resume));
      expect(links(tree).filter((destination) => !/^(https?:\/\/|mailto:)/i.test(destination)), reader[0]).toEqual([]);
      expect(blocks(tree), reader[0]).toContain('paragraph see [cv], [site] and [cv][]');
    }
  });
});

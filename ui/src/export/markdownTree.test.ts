import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import type { ResumeSection } from '../records/document';
import { sampleResume } from './fixtures/sampleResume';
import { resumeToMarkdown } from './markdown';
import { parseXml, type XmlNode } from '../testing/commonMarkXml';

const BLOCKS = new Set(['heading', 'paragraph', 'list', 'item', 'block_quote', 'code_block', 'html_block', 'thematic_break']);

// What a reader sees inline: texts, hard breaks as " / ", soft breaks as " ~ ", links with
// their addresses and any raw HTML marked.
function inline(node: XmlNode): string {
  const inner = () => node.children.map(inline).join('');
  switch (node.name) {
    case 'text':
      return node.text;
    case 'code':
      return `\`${node.text}\``;
    case 'linebreak':
      return ' / ';
    case 'softbreak':
      return ' ~ ';
    case 'link':
      return `[${inner()}](${node.attributes.destination})`;
    case 'emph':
      return `*${inner()}*`;
    case 'strong':
      return `**${inner()}**`;
    case 'html_inline':
      return `<html ${node.text}>`;
    default:
      return inner();
  }
}

// The tree as indented lines: one per block, with its inline content.
function outline(node: XmlNode, depth = 0): string[] {
  return node.children.flatMap((child) => {
    if (!BLOCKS.has(child.name)) return [];
    const label = child.name === 'heading' ? `h${child.attributes.level}` : child.name;
    const nested = child.children.some((grandchild) => BLOCKS.has(grandchild.name));
    const own = nested ? '' : ` ${child.children.length > 0 ? child.children.map(inline).join('') : child.text}`;
    return [`${'  '.repeat(depth)}${label}${own.trimEnd()}`, ...(nested ? outline(child, depth + 1) : [])];
  });
}

function commonMarkTree(markdown: string): string[] {
  return outline(parseXml(execFileSync('cmark', ['-t', 'xml'], { input: markdown, encoding: 'utf8' })));
}

function richResume() {
  const resume = sampleResume();
  const edit = (id: string, change: (content: Record<string, unknown>) => Record<string, unknown>) => {
    const section = resume.sections.find((candidate) => candidate.id === id)!;
    section.content = change(section.content);
  };
  const items = (content: Record<string, unknown>) => content.items as Record<string, unknown>[];
  edit('s3', (content) => ({
    items: [{ ...items(content)[0], description: 'Owns the ledger service.\n- Rewrote settlement\n- Paged <img src=x onerror=alert(1)> on call' }, items(content)[1]],
  }));
  edit('s6', (content) => ({
    items: [{ ...items(content)[0], name: 'Ledger](javascript:alert(1)) [x' }, { ...items(content)[1], url: 'javascript:alert(1)' }],
  }));
  const empty: ResumeSection = { ...resume.sections[6]!, id: 's13', title: 'Awards', content: { items: [] } };
  resume.sections.push(empty);
  return resume;
}

describe('Markdown export read by a CommonMark reader', () => {
  it('gives the expected tree of headings, paragraphs, lists and links', () => {
    expect(commonMarkTree(resumeToMarkdown(richResume()))).toEqual([
      'h1 Li Wei',
      'paragraph Backend Engineer / 29 · Male · Citizen · Han · Shaoxing · Single · 6 years · Master · One month · 40k / li.wei@example.com · +86 138 0013 8000 · liwei_dev · Suzhou / [https://liwei.dev](https://liwei.dev) / LinkedIn: [https://www.linkedin.com/in/liwei](https://www.linkedin.com/in/liwei) / GitHub: liwei-gh / Blog: [https://blog.liwei.dev/posts](https://blog.liwei.dev/posts) / Demo: [https://github.com/liwei-gh/demo](https://github.com/liwei-gh/demo)',
      'h2 Summary',
      'paragraph Backend engineer focused on payments. / LI WEI built the ledger at Acme Pay; reach li.wei@example.com.',
      'h2 Experience',
      'h3 Senior Engineer @ Acme Pay',
      'paragraph 2022-01 - Present | Shanghai',
      'paragraph Owns the ledger service.',
      'list',
      '  item',
      '    paragraph Rewrote settlement',
      '  item',
      '    paragraph Paged <img src=x onerror=alert(1)> on call',
      'paragraph Technologies: Go, Postgres',
      'list',
      '  item',
      '    paragraph Cut settlement time by 40%',
      '  item',
      '    paragraph Led four engineers / across two teams',
      'h3 Engineer @ Zeta Labs',
      'paragraph 2019-07 - 2021-12',
      'h2 Education',
      'h3 Master in Computer Science · Zhejiang University',
      'paragraph 2016-09 - 2019-06 | Hangzhou / GPA: 3.8',
      'list',
      '  item',
      '    paragraph Scholarship 2018',
      'h2 Skills',
      'h3 Languages',
      'list',
      '  item',
      '    paragraph Go',
      '  item',
      '    paragraph Rust',
      'h3 Data',
      'list',
      '  item',
      '    paragraph Postgres',
      'h2 Projects',
      'h3 [Ledger](javascript:alert(1)) [x](https://github.com/acme/ledger)',
      'paragraph 2021-03 - 2021-09',
      'paragraph Double-entry ledger.',
      'paragraph Technologies: Go',
      'list',
      '  item',
      '    paragraph 10k TPS',
      'h3 Side site',
      'paragraph 2020-01',
      'paragraph Personal site.',
      'h2 Certificates',
      'list',
      '  item',
      '    paragraph CKA, CNCF (2021)',
      '  item',
      '    paragraph PMP',
      'h2 Languages',
      'list',
      '  item',
      '    paragraph English: Fluent',
      'h2 Open source',
      'h3 [tiny-queue](https://github.com/liwei-gh/tiny-queue)',
      'paragraph A small queue.',
      'h2 Links',
      'h3 Site',
      'paragraph https://liwei.dev',
      'h2 Volunteering',
      'h3 Mentor · Code Club',
      'paragraph 2020',
      'paragraph Weekly sessions.',
    ]);
  });
});

import { describe, expect, it } from 'vitest';
import { sampleResume } from '../../testing/sampleResume';
import type { ResumeInput } from '../../templates/types';
import { buildPrintDocument } from './buildPrintDocument';
import { printPageBlock } from './pageRules';
import { checkedTheme } from '../../templates/theme/themeCss';
import { legacyTemplateBuilders } from '../../templates/registry';
// Every design registered up front, as the tests below read the registry directly.
import '../../templates/builtInTemplates';

function bare(overrides: Partial<ResumeInput> = {}): ResumeInput {
  return { id: 'r', title: 'T', template: 'classic', language: 'en', sections: [], ...overrides };
}

function styleElements(html: string): string[] {
  return [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((match) => match[1]);
}

describe('buildPrintDocument', () => {
  it('prints a resume without a theme with the defaults and A4 page margins', async () => {
    const html = await buildPrintDocument(bare(), true);
    expect(html).toContain('@page { size: A4; margin: 5.3mm 0 5.3mm 0; }');
    expect(html).toContain("font-family: Roboto, 'WenQuanYi Micro Hei', sans-serif !important; line-height: round(down, 1.5em, 1px) !important; padding-top: 20px !important;");
    expect(html).toContain('font-size: 14px !important');
    expect(html).toContain('data-avatar-style="oneInch"');
    expect(html).toContain('padding-top: 0 !important; padding-bottom: 0 !important; background: white;');
  });

  it('has no page rule when not printing, but keeps the screen and print media rules', async () => {
    const html = await buildPrintDocument(bare());
    expect(html).not.toContain('@page');
    expect(html).toContain('background: #f4f4f5; min-height: 100vh;');
    expect(html).toContain('@media print { body { padding: 0 !important;');
  });

  it('inlines the compiled utilities the templates use and links no outside stylesheet by default', async () => {
    const html = await buildPrintDocument(bare());
    expect(html).toMatch(/tailwindcss v4\.3/);
    expect(html).toContain('max-w-\\[210mm\\]');
    expect(html).not.toMatch(/<link /);
    const linked = await buildPrintDocument(bare(), false, { webFontHosts: { stylesheetHost: 'fonts.example', fontFileHost: 'files.example' } });
    expect(linked).toContain('<link rel="preconnect" href="https://files.example" crossorigin>');
    expect(linked).toContain('href="https://fonts.example/css2?family=Inter:wght@300;400;500;600;700;800&amp;family=Noto+Sans+SC');
  });

  it('escapes the title, the language and the avatar style', async () => {
    const html = await buildPrintDocument(bare({ title: 'A & <B>', language: 'en"><script>', themeConfig: { avatarStyle: '"><script>' as 'circle' } }));
    expect(html).toContain('<title>A &amp; &lt;B&gt;</title>');
    expect(html).toContain('<html lang="en&quot;&gt;&lt;script&gt;">');
    expect(html).toContain('data-avatar-style="&quot;&gt;&lt;script&gt;"');
    expect(html).not.toContain('<script');
  });

  it('keeps a hostile font family inside the style element and escapes every resume text', async () => {
    const resume = sampleResume('classic');
    resume.themeConfig.fontFamily = 'Inter</style><script>fetch("file:///etc/passwd")</script>';
    const personal = resume.sections[0].content;
    personal.fullName = '<img src=x onerror=alert(1)>';
    personal.email = '"><script>alert(2)</script>';
    const summary = resume.sections[1].content;
    summary.text = '<script>alert(3)</script> [x](javascript:alert(4))';
    const html = await buildPrintDocument(resume, true);
    expect(html).not.toMatch(/<script|<img src=x|href="javascript/i);
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;');
    expect(styleElements(html).join('')).not.toContain('</');
    expect(html.match(/<style>/g)).toHaveLength(2);
  });

  it('writes QR codes into the caller’s section and draws them', async () => {
    const resume = sampleResume('classic');
    const html = await buildPrintDocument(resume, true);
    expect(resume.sections[8].content._qrSvgs).toHaveProperty('qr-1');
    expect(html).toContain('shape-rendering="crispEdges"');
  });

  it('says plainly that a template is not built instead of printing another design', async () => {
    const neonBuilder = legacyTemplateBuilders.get('neon');
    legacyTemplateBuilders.delete('neon');
    try {
      await expect(buildPrintDocument(bare({ template: 'neon' }))).rejects.toThrow('template "neon" is not built yet');
    } finally {
      if (neonBuilder) legacyTemplateBuilders.set('neon', neonBuilder);
    }
    await expect(buildPrintDocument(bare({ template: 'no-such-template' }))).resolves.toContain('Your Name');
  });
});

describe('printPageBlock', () => {
  const theme = checkedTheme({});

  it('gives a dark page no margin and pads the last child instead', () => {
    const block = printPageBlock('neon', theme);
    expect(block).toContain('@page { size: A4; margin: 0; }');
    expect(block).toContain('background: #111827 !important');
    expect(block).toContain('.resume-export > div > *:last-child { padding: 12mm 10mm !important;');
  });

  it('paints a side band on every page and slices the column', () => {
    const block = printPageBlock('two-column', theme);
    expect(block).toContain('background: linear-gradient(90deg, #16213e 35%, white 35%) !important');
    expect(block).toContain('@page { size: A4; margin: 0; }');
    expect(block).toContain('.resume-export > div > div:first-child { background: #16213e !important; background-image: none !important; -webkit-box-decoration-break: slice !important;');
    expect(block).toContain('.resume-export > div > div:last-child { background-color: white !important; -webkit-box-decoration-break: clone;');
  });

  it('clones the inner padding of a margin-keeping template', () => {
    const block = printPageBlock('modern', theme);
    expect(block).toContain('@page { size: A4; margin: 0; }');
    expect(block).toContain('.resume-export > div > div { -webkit-box-decoration-break: clone; box-decoration-break: clone; }');
    expect(block).toContain('max-width: none; width: 100%;');
  });
});

import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { buildPrintDocument } from '../print/document/buildPrintDocument';
import { sampleResume } from '../testing/sampleResume';
import { legacyTemplatePreviews } from './registry';
import { TemplatePreview } from './TemplatePreview';
// Every design registered up front, as the tests below read the registry directly.
import './builtInTemplates';

describe('TemplatePreview', () => {
  it('scopes the theme stylesheet to its own element', () => {
    const { container } = render(<TemplatePreview resume={sampleResume('classic')} />);
    const scope = container.querySelector('[data-theme-scope]')!;
    const id = scope.getAttribute('data-theme-scope');
    expect(scope.querySelector('style')!.textContent).toContain(`[data-theme-scope="${id}"] > div {`);
    expect(screen.getByText('Lin Wei 林伟').tagName).toBe('H1');
  });

  it('marks the drawing with the resume`s language, as the printed page is marked', async () => {
    const resume = sampleResume('classic');
    resume.language = 'zh-CN';
    const printed = new DOMParser().parseFromString(await buildPrintDocument(resume, true), 'text/html');
    for (const [language, lang] of [['zh-CN', printed.documentElement.lang], ['en', 'en'], ['', 'en']]) {
      resume.language = language;
      const { container, unmount } = render(<TemplatePreview resume={resume} />);
      expect(container.querySelector('[data-theme-scope]')!.getAttribute('lang')).toBe(lang);
      unmount();
    }
  }, 15_000);

  it('draws an unknown id in the older classic design and names a known id that is not built', () => {
    const { container } = render(<TemplatePreview resume={sampleResume('no-such-template')} />);
    expect(container.querySelector('h1')!.textContent).toBe('Lin Wei 林伟');
    // A known id whose pair is missing says so rather than drawing another design.
    const neonPreview = legacyTemplatePreviews.get('neon');
    legacyTemplatePreviews.delete('neon');
    try {
      const neon = render(<TemplatePreview resume={sampleResume('neon')} />);
      expect(neon.container.querySelector('[data-template-not-built]')!.textContent).toBe('template "neon" is not built yet');
    } finally {
      if (neonPreview) legacyTemplatePreviews.set('neon', neonPreview);
    }
  });

  it('gives an engine template without an accent the member’s own accent, as printed', () => {
    const resume = sampleResume('editorial');
    delete (resume.themeConfig as Partial<typeof resume.themeConfig>).accentColor;
    const { container } = render(<TemplatePreview resume={resume} />);
    const company = [...container.querySelectorAll('p')].find((element) => element.textContent === 'Northwind Pay')!;
    expect(company.style.color).toBe('rgb(185, 28, 28)');
  });

  it('keeps a hostile font family inside its style element', () => {
    const resume = sampleResume('classic');
    resume.themeConfig.fontFamily = 'x</style><img src=x onerror=alert(1)>';
    const { container } = render(<TemplatePreview resume={resume} />);
    expect(container.querySelector('img[src="x"]')).toBeNull();
    expect(container.querySelector('style')!.textContent).not.toContain('</style>');
  });
});

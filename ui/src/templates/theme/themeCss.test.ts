import { describe, expect, it } from 'vitest';
import { safeFontFamily } from './cssValues';
import { FONT_FAMILIES } from '../../editor/themePresets';
import { buildThemeCss, checkedTheme, isDarkColor, previewThemeCss, scaleFontSize } from './themeCss';

describe('font sizes', () => {
  it.each([
    [{ fontSize: 'medium' }, { body: '14px', h1: '26px', h2: '17px', h3: '15px' }],
    [{ fontSize: 'medium', fontScale: 1 }, { body: '14px', h1: '26px', h2: '17px', h3: '15px' }],
    [{ fontSize: 'medium', fontScale: 1.2 }, { body: '16.80px', h1: '31.20px', h2: '20.40px', h3: '18.00px' }],
    [{ fontSize: 'small', fontScale: 1.5 }, { body: '18.00px', h1: '33.00px', h2: '22.50px', h3: '19.50px' }],
    [{ fontSize: 'huge' }, { body: '14px', h1: '26px', h2: '17px', h3: '15px' }],
    [{ fontSize: 'constructor' }, { body: '14px', h1: '26px', h2: '17px', h3: '15px' }],
  ])('%j', (theme, sizes) => {
    expect(checkedTheme(theme).sizes).toEqual(sizes);
  });

  it('leaves a size alone for a missing, zero or non-finite scale', () => {
    expect([undefined, 0, 1, Number.NaN, Infinity].map((scale) => scaleFontSize('14px', scale))).toEqual(['14px', '14px', '14px', '14px', '14px']);
  });

  it('writes the scaled body size into the stylesheet', () => {
    expect(buildThemeCss({ fontSize: 'medium', fontScale: 1.2 }, 'classic')).toContain('.resume-export p, .resume-export li, .resume-export span, .resume-export td, .resume-export a, .resume-export div { font-family: Roboto, \'WenQuanYi Micro Hei\', sans-serif !important; font-size: 16.80px !important;');
  });
});

describe('theme font families', () => {
  // Printed under its own name, an offered family reaches a CFF face (Inter) or one that
  // fontconfig swaps for a CFF look-alike, and the PDF gets Type 3 fonts.
  it.each(FONT_FAMILIES)('prints %s in one of the installed faces, not under its own name', (name) => {
    const family = checkedTheme({ fontFamily: name }).family;
    expect(family).not.toContain(name);
    expect(family).toMatch(/'(WenQuanYi Micro Hei|WenQuanYi Micro Hei Mono|AR PL UMing CN)'/);
  });

  it('keeps a family the editor does not offer first, with the Chinese face after it', () => {
    expect(checkedTheme({ fontFamily: 'Lato' }).family).toBe("Lato, 'WenQuanYi Micro Hei', sans-serif");
  });

  // The window's engine lays a 24.78 px line out in 24 px, the printing browser in 24.78 px.
  it.each([1, 1.15, 1.77])('writes line spacing %s only as whole pixels of each element\'s size', (lineSpacing) => {
    const css = buildThemeCss({ lineSpacing }, 'classic');
    const heights = css.match(/line-height: [^;]+;/g) ?? [];
    expect(heights.length).toBeGreaterThan(3);
    expect(new Set(heights)).toEqual(new Set([`line-height: round(down, ${lineSpacing}em, 1px);`, `line-height: round(down, ${lineSpacing}em, 1px) !important;`]));
  });

  it('turns weight synthesis off for the whole drawing', () => {
    expect(buildThemeCss({}, 'classic')).toContain('.resume-export { font-synthesis: style !important; --base-body-size');
  });
});

describe('isDarkColor', () => {
  it.each([
    ['#1a1a1a', true],
    ['#ffffff', false],
    ['#3b82f6', false],
    ['#000', false],
    ['navy', false],
  ])('%s', (color, dark) => {
    expect(isDarkColor(color)).toBe(dark);
  });

  it('adds the white-heading rule only for a dark primary colour', () => {
    expect(buildThemeCss({ primaryColor: '#1a1a1a' }, 'classic')).toContain('[style*="background"][style*="#"] h1:not([style*="color"])');
    expect(buildThemeCss({ primaryColor: '#ffffff' }, 'classic')).not.toContain('[style*="background"]');
  });
});

describe('padding by template', () => {
  it('pads a plain template and spaces its sections by margin', () => {
    const css = buildThemeCss({ margin: { top: 10, right: 11, bottom: 12, left: 13 }, sectionSpacing: 9 }, 'classic');
    expect(css).toContain('padding-top: 10px !important; padding-right: 11px !important; padding-bottom: 12px !important; padding-left: 13px !important;');
    expect(css).toContain('--needs-padding: 1;');
    expect(css).toContain('.resume-export [data-section] { margin-bottom: 9px !important; }');
  });

  it('leaves a margin-keeping template unpadded and spaces its sections by padding', () => {
    const css = buildThemeCss({ sectionSpacing: 9 }, 'modern');
    expect(css).not.toContain('padding-top');
    expect(css).toContain('--needs-padding: 0;');
    expect(css).toContain('.resume-export [data-section] { padding-bottom: 9px !important; }');
  });

  // What the preview shows is what prints: both space every section, the last one too, by one rule.
  it.each(['classic', 'recruit', 'modern'])('spaces the sections of %s alike in the preview and the print', (template) => {
    const sectionRules = (css: string, scope: string) =>
      css
        .split('\n')
        .filter((line) => line.includes('[data-section]'))
        .map((line) => line.replaceAll(scope, 'S'));
    expect(sectionRules(previewThemeCss('p1', { sectionSpacing: 16 }, template), '[data-theme-scope="p1"]')).toEqual(sectionRules(buildThemeCss({ sectionSpacing: 16 }, template), '.resume-export'));
  });

  it('scopes the preview variant without the padding exception, the variable or heading fonts', () => {
    const css = previewThemeCss('tpl-preview-1', {}, 'classic');
    expect(css).toContain('[data-theme-scope="tpl-preview-1"] > div { font-family');
    expect(css).not.toContain('--needs-padding');
    expect(css).toMatch(/\[data-theme-scope="tpl-preview-1"\] h2:not\(\[style\*="color"\]\) \{ color: #1a1a1a !important;/);
    expect(() => previewThemeCss('a"]{}', {}, 'classic')).toThrow(/invalid preview scope id/);
  });
});

describe('theme values that could leave their declaration', () => {
  it.each([
    ['Inter', 'Inter'],
    ['Georgia, serif', 'Georgia, serif'],
    ["'Source Serif Pro', Georgia", 'Source Serif Pro, Georgia'],
    ['Noto Sans SC', 'Noto Sans SC'],
    ['思源黑体', "'思源黑体'"],
    ['1Password Sans', "'1Password Sans'"],
    ['Inter</style><script>alert(1)</script>', null],
    ['Inter; } body { background: url(file:///etc/passwd) } x {', null],
    ["Inter', x", null],
    ['Inter\\', null],
    ['', null],
  ])('family %j', (family, safe) => {
    expect(safeFontFamily(family)).toBe(safe);
  });

  it('replaces unsafe values by the defaults', () => {
    const css = buildThemeCss(
      {
        fontFamily: 'x</style><script>alert(1)</script>',
        primaryColor: 'red; background: url(file:///etc/passwd)',
        accentColor: '#12345g',
        lineSpacing: '2; x: y' as unknown as number,
        margin: { top: '1px; }' as unknown as number, right: Infinity, bottom: 5, left: 6 },
        sectionSpacing: Number.NaN,
      },
      'classic',
    );
    expect(css).not.toMatch(/<|url\(|alert|Infinity|NaN|; x/);
    expect(css).toContain("font-family: Roboto, 'WenQuanYi Micro Hei', sans-serif !important;");
    expect(css).toContain('color: #1a1a1a !important;');
    expect(css).toContain('border-color: #3b82f6 !important;');
    expect(css).toContain('padding-top: 20px !important; padding-right: 20px !important; padding-bottom: 5px !important; padding-left: 6px !important;');
  });
});

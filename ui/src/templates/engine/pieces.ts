// The engine's shared pieces: headings in six forms, bullets in four, the entry frame with its
// date column and optional timeline, one body renderer for every section type, and the page.
import { joinWithDash, openEndLabel } from '../dates';
import { el, htmlEl, type MarkupNode, type Style } from '../markup';
import { safeHref } from '../bodyParts';
import { preparedQrCodes } from '../qr';
import { parseBulletLines, renderRichText } from '../richText';
import type { Content, RenderSection } from '../types';
import { recordsOf, textOf, textsOf } from '../values';
import { asideWidthOf, DEFAULT_LAYOUT_FONT, entryGapOf, headingFontOf, type LayoutTheme } from './layoutTheme';

export function layoutDateRange(start: unknown, end: unknown, current: unknown, language: string): string {
  const from = textOf(start);
  const endPart = textOf(end) || (current === true ? openEndLabel(language) : '');
  if (from && endPart) return `${from} – ${endPart}`;
  return from || endPart;
}

export function layoutHeading(index: number, title: string, theme: LayoutTheme): MarkupNode {
  const common: Style = {
    fontFamily: headingFontOf(theme),
    margin: '0',
    lineHeight: '1.2',
    textTransform: theme.uppercaseHeading ? 'uppercase' : undefined,
    color: theme.text,
  };
  switch (theme.heading) {
    case 'bar':
      return el(
        'div',
        { style: { display: 'flex', alignItems: 'center', gap: '8px', marginBottom: '10px' } },
        el('span', { style: { width: '4px', height: '14px', background: theme.accent, flexShrink: '0' } }),
        el('h2', { style: { ...common, fontSize: '14px', letterSpacing: '0.08em' } }, title),
      );
    case 'boxed':
      return el(
        'div',
        { style: { marginBottom: '10px' } },
        el('h2', { style: { ...common, display: 'inline-block', padding: '3px 10px', fontSize: '13px', letterSpacing: '0.1em', color: '#ffffff', background: theme.accent } }, title),
      );
    case 'number':
      return el(
        'div',
        { style: { display: 'flex', alignItems: 'baseline', gap: '10px', marginBottom: '10px' } },
        el('span', { style: { fontWeight: '700', fontSize: '20px', color: theme.accent, lineHeight: '1' } }, String(index + 1).padStart(2, '0')),
        el('h2', { style: { ...common, fontSize: '14px', letterSpacing: '0.06em' } }, title),
        el('span', { style: { flex: '1', height: '1px', background: theme.muted, opacity: '0.3' } }),
      );
    case 'line-left':
      return el(
        'div',
        { style: { display: 'flex', gap: '10px', marginBottom: '10px' } },
        el('span', { style: { width: '1px', alignSelf: 'stretch', background: theme.accent, flexShrink: '0' } }),
        el('h2', { style: { ...common, fontSize: '14px', letterSpacing: '0.08em' } }, title),
      );
    case 'plain':
      return el('h2', { style: { ...common, fontSize: '14px', letterSpacing: '0.12em', marginBottom: '8px' } }, title);
    default:
      return el(
        'div',
        { style: { marginBottom: '10px', paddingBottom: '5px', borderBottom: `1px solid ${theme.muted}55` } },
        el('h2', { style: { ...common, fontSize: '14px', letterSpacing: '0.1em' } }, title),
      );
  }
}

function bulletMarker(theme: LayoutTheme): MarkupNode {
  const block = (width: string, height: string, top: string, radius?: string) =>
    el('span', { style: { display: 'inline-block', width, height, marginTop: top, background: theme.accent, borderRadius: radius, flexShrink: '0' } });
  switch (theme.bullet) {
    case 'dash':
      return block('6px', '1.5px', '8px');
    case 'square':
      return block('4px', '4px', '7px');
    case 'arrow':
      return el('span', { style: { color: theme.accent, marginTop: '2px', lineHeight: '1', flexShrink: '0' } }, '›');
    default:
      return block('4px', '4px', '7px', '50%');
  }
}

export function layoutBullets(values: unknown, theme: LayoutTheme): MarkupNode {
  const items = textsOf(values);
  if (items.length === 0) return null;
  return el(
    'ul',
    { style: { listStyle: 'none', margin: '4px 0 0', padding: '0' } },
    ...items.map((item) =>
      el('li', { style: { display: 'flex', gap: '8px', alignItems: 'flex-start', color: theme.text } }, bulletMarker(theme), htmlEl('span', null, renderRichText(item))),
    ),
  );
}

export function layoutEntry(date: string, content: MarkupNode[], theme: LayoutTheme, timeline: boolean): MarkupNode {
  const width = asideWidthOf(theme);
  const dateColumn = el(
    'span',
    { style: { flexShrink: '0', color: theme.muted, fontSize: '12px', lineHeight: '1.5', width: `${width}px`, textAlign: theme.layout === 'aside-right' ? 'right' : 'left' } },
    date,
  );
  const body = el('div', { style: { flex: '1', minWidth: '0' } }, ...content);
  let frame: MarkupNode;
  if (theme.layout === 'stacked') {
    frame = el('div', null, date && el('div', { style: { fontSize: '12px', color: theme.muted, marginBottom: '2px' } }, date), ...content);
  } else if (theme.layout === 'aside-right') {
    frame = el('div', { style: { display: 'flex', gap: '12px', alignItems: 'flex-start' } }, body, dateColumn);
  } else {
    frame = el('div', { style: { display: 'flex', gap: '12px', alignItems: 'flex-start' } }, dateColumn, body);
  }
  const gap = `${entryGapOf(theme)}px`;
  if (!timeline) return el('div', { className: 'item', style: { marginBottom: gap } }, frame);
  return el(
    'div',
    { className: 'item', style: { display: 'flex', gap: '10px', marginBottom: gap } },
    el(
      'div',
      { style: { position: 'relative', width: '9px', flexShrink: '0' } },
      el('span', { style: { position: 'absolute', left: '4px', top: '6px', bottom: '-12px', width: '1px', background: theme.muted, opacity: '0.35' } }),
      el('span', { style: { position: 'absolute', left: '1px', top: '4px', width: '7px', height: '7px', borderRadius: '50%', background: theme.accent } }),
    ),
    el('div', { style: { flex: '1', minWidth: '0' } }, frame),
  );
}

function titleLine(theme: LayoutTheme, ...children: MarkupNode[]): MarkupNode {
  return el('h3', { style: { color: theme.text, fontWeight: '600', margin: '0', fontSize: '13px' } }, ...children);
}

function accentLine(text: string, theme: LayoutTheme): MarkupNode {
  return text ? el('p', { style: { color: theme.accent, margin: '1px 0 0' } }, text) : null;
}

function secondary(text: string, theme: LayoutTheme, margin = '2px 0 0'): MarkupNode {
  return text ? el('small', { style: { display: 'block', color: theme.muted, margin, fontSize: '12px' } }, text) : null;
}

function description(text: string, theme: LayoutTheme): MarkupNode {
  if (!text) return null;
  const bullets = parseBulletLines(text);
  if (bullets) return layoutBullets(bullets, theme);
  return htmlEl('div', { style: { color: theme.text, margin: '2px 0 0' } }, renderRichText(text));
}

function qrGrid(content: Content, theme: LayoutTheme): MarkupNode {
  const codes = preparedQrCodes(content);
  if (codes.length === 0) return null;
  return el(
    'div',
    { style: { display: 'flex', flexWrap: 'wrap', gap: '12px 20px' } },
    ...codes.map((code) =>
      el(
        'div',
        { style: { width: '90px', display: 'flex', flexDirection: 'column', alignItems: 'center' } },
        htmlEl('div', { style: { width: '72px', height: '72px' } }, code.svg.replace(/ width="\d+" height="\d+"/, ' width="72" height="72"')),
        code.label && el('small', { style: { color: theme.muted, textAlign: 'center', wordBreak: 'break-all', fontSize: '12px' } }, code.label),
      ),
    ),
  );
}

// A skill group's name beside its skills, or above them in a narrow column.
function skillGroups(content: Content, theme: LayoutTheme, narrow: boolean): MarkupNode {
  return el(
    'div',
    null,
    ...recordsOf(content.categories).map((category) =>
      narrow
        ? el(
            'div',
            { style: { marginBottom: '6px', overflowWrap: 'anywhere' } },
            el('b', { style: { display: 'block', color: theme.text, fontWeight: '600' } }, textOf(category.name)),
            el('span', { style: { color: theme.text } }, textsOf(category.skills).join(' · ')),
          )
        : el(
            'div',
            { style: { display: 'flex', gap: '12px', marginBottom: '4px' } },
            el('b', { style: { color: theme.text, fontWeight: '600', width: '108px', flexShrink: '0' } }, textOf(category.name)),
            el('span', { style: { color: theme.text } }, textsOf(category.skills).join(' · ')),
          ),
    ),
  );
}

export function layoutSection(section: RenderSection, theme: LayoutTheme, language: string, narrow = false): MarkupNode {
  const content = section.content;
  const items = recordsOf(content.items);
  switch (section.type) {
    case 'summary': {
      const text = textOf(content.text);
      const bullets = parseBulletLines(text);
      return bullets ? layoutBullets(bullets, theme) : htmlEl('div', { style: { color: theme.text, lineHeight: '1.65' } }, renderRichText(text));
    }
    case 'work_experience':
      return el(
        'div',
        null,
        ...items.map((item) =>
          layoutEntry(
            layoutDateRange(item.startDate, item.endDate, item.current, language),
            [
              titleLine(theme, textOf(item.position)),
              accentLine(textOf(item.company), theme),
              description(textOf(item.description), theme),
              secondary(textsOf(item.technologies).join(' · '), theme),
              layoutBullets(item.highlights, theme),
            ],
            theme,
            theme.timeline,
          ),
        ),
      );
    case 'education':
      return el(
        'div',
        null,
        ...items.map((item) =>
          layoutEntry(
            layoutDateRange(item.startDate, item.endDate, false, language),
            [
              titleLine(theme, joinWithDash(item.degree, item.field)),
              accentLine(textOf(item.institution), theme),
              textOf(item.gpa) ? secondary(`GPA ${textOf(item.gpa)}`, theme, '1px 0 0') : null,
              layoutBullets(item.highlights, theme),
            ],
            theme,
            false,
          ),
        ),
      );
    case 'skills':
      return skillGroups(content, theme, narrow);
    case 'projects':
      return el(
        'div',
        null,
        ...items.map((item) => {
          const url = textOf(item.url);
          const href = safeHref(url);
          const start = textOf(item.startDate);
          return layoutEntry(
            start ? layoutDateRange(start, item.endDate, false, language) : '',
            [
              titleLine(
                theme,
                textOf(item.name),
                url &&
                  el(
                    href ? 'a' : 'span',
                    { style: { marginLeft: '6px', color: theme.accent, fontWeight: '400' }, attrs: href ? { href, target: '_blank', rel: 'noopener noreferrer' } : undefined },
                    url,
                  ),
              ),
              description(textOf(item.description), theme),
              secondary(textsOf(item.technologies).join(' · '), theme),
              layoutBullets(item.highlights, theme),
            ],
            theme,
            false,
          );
        }),
      );
    case 'certifications':
      return el(
        'div',
        null,
        ...items.map((item) => {
          const issuer = textOf(item.issuer);
          return layoutEntry(
            textOf(item.date),
            [el('div', null, el('b', { style: { color: theme.text } }, textOf(item.name)), issuer && el('small', { style: { color: theme.muted, fontSize: '12px' } }, ` — ${issuer}`))],
            theme,
            theme.timeline,
          );
        }),
      );
    case 'languages':
      return el(
        'div',
        { style: { display: 'flex', flexWrap: 'wrap', gap: '4px 24px' } },
        ...items.map((item) => {
          const proficiency = textOf(item.proficiency);
          return el('span', null, el('b', { style: { color: theme.text } }, textOf(item.language)), proficiency && el('small', { style: { color: theme.muted, fontSize: '12px' } }, ` — ${proficiency}`));
        }),
      );
    case 'custom':
      return el(
        'div',
        null,
        ...items.map((item) =>
          layoutEntry(
            textOf(item.date),
            [titleLine(theme, textOf(item.title)), accentLine(textOf(item.subtitle), theme), description(textOf(item.description), theme)],
            theme,
            theme.timeline,
          ),
        ),
      );
    case 'qr_codes':
      return qrGrid(content, theme);
    default:
      return el(
        'div',
        null,
        ...items.map((item) =>
          el(
            'div',
            { className: 'item', style: { marginBottom: '6px' } },
            el('b', { style: { color: theme.text } }, textOf(item.name) || textOf(item.title) || textOf(item.language)),
            textOf(item.description) ? htmlEl('div', { style: { color: theme.text } }, renderRichText(textOf(item.description))) : null,
          ),
        ),
      );
  }
}

export interface FontLock {
  className: string;
  family: string;
}

const LOCKED_TAGS = ['p', 'div', 'span', 'li', 'td', 'a', 'b', 'small', 'strong', 'em', 'h1', 'h2', 'h3'];

// The class repeated three times outweighs the theme stylesheet's rules by specificity.
export function fontLockCss(lock: FontLock): string {
  const selector = `.${lock.className}`.repeat(3);
  const selectors = [selector, ...LOCKED_TAGS.map((tag) => `${selector} ${tag}`)];
  return `${selectors.join(', ')} { font-family: ${lock.family} !important; }`;
}

export interface LayoutPageOptions {
  header: MarkupNode;
  body: MarkupNode[];
  bodyFont?: string;
  fontLock?: FontLock;
  rootStyle?: Style;
}

export function layoutPageRoot(options: LayoutPageOptions): MarkupNode {
  return el(
    'div',
    {
      className: `mx-auto max-w-[210mm] bg-white shadow-lg${options.fontLock ? ` ${options.fontLock.className}` : ''}`,
      style: { fontFamily: options.bodyFont || DEFAULT_LAYOUT_FONT, background: '#ffffff', ...options.rootStyle },
    },
    options.fontLock && htmlEl('style', null, fontLockCss(options.fontLock)),
    options.header,
    ...options.body,
  );
}

export function sectionBlock(section: RenderSection, index: number, theme: LayoutTheme, language: string, gap: number, narrow = false): MarkupNode {
  return el('div', { attrs: { 'data-section': section.id }, style: { marginBottom: `${gap}px` } }, layoutHeading(index, section.title, theme), layoutSection(section, theme, language, narrow));
}

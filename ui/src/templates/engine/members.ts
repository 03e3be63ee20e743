// The twelve configurations of the layout engine and the page bodies of those that do not use
// the plain one-column page.
import { el, type MarkupNode } from '../markup';
import { defineTemplateModule, type RenderForm } from '../modules/defineModule';
import { visibleSections } from '../normalize';
import type { RenderResume, RenderSection, TemplateModule } from '../types';
import { longestWordLength } from '../values';
import { layoutHeaders } from './headers';
import { DEFAULT_LAYOUT_FONT, layoutThemeOf, type LayoutSettings, type LayoutTheme } from './layoutTheme';
import { layoutPageRoot, layoutSection, sectionBlock, type FontLock } from './pieces';
import { HUMANIST_SANS_STACK, MONO_STACK, SERIF_STACK } from '../theme/fontStacks';

type PageBody = (resume: RenderResume, sections: RenderSection[], theme: LayoutTheme, member: LayoutMember) => MarkupNode[];

export interface LayoutMember {
  id: string;
  name: string;
  settings: LayoutSettings;
  sectionGap: number;
  fontLock?: FontLock;
  pageBody?: PageBody;
  justified?: boolean;
}

const MONO_FONT = MONO_STACK;
const SERIF_FONT = SERIF_STACK;
const LATO_FONT = HUMANIST_SANS_STACK;
const SIDE_TYPES = new Set(['skills', 'languages', 'certifications', 'qr_codes']);

const oneColumn: PageBody = (resume, sections, theme, member) =>
  sections.map((section, index) => sectionBlock(section, index, theme, resume.language, member.sectionGap));

// A side column for the short lists; heading positions count the side first.
const columnLiteBody: PageBody = (resume, sections, theme) => {
  const side = sections.filter((section) => SIDE_TYPES.has(section.type));
  const main = sections.filter((section) => !SIDE_TYPES.has(section.type));
  return [
    el(
      'div',
      { style: { display: 'flex', alignItems: 'stretch' } },
      side.length > 0 &&
        el(
          'div',
          { style: { width: '188px', flexShrink: '0', background: '#f4f4f5', padding: '16px 16px 20px' } },
          ...side.map((section, index) => sectionBlock(section, index, theme, resume.language, 14, true)),
        ),
      el(
        'div',
        { style: { flex: '1', minWidth: '0', padding: '16px 24px 22px' } },
        ...main.map((section, index) => sectionBlock(section, side.length + index, theme, resume.language, 16)),
      ),
    ),
  ];
};

// Sections dealt to two columns in turn; a heading's position is its column plus twice its row.
const blockColorBody: PageBody = (resume, sections, theme) => {
  const columns = [0, 1].map((column) =>
    el(
      'div',
      { style: { flex: '1', minWidth: '0' } },
      ...sections.flatMap((section, index) => (index % 2 === column ? [sectionBlock(section, column + 2 * Math.floor(index / 2), theme, resume.language, 14)] : [])),
    ),
  );
  return [el('div', { style: { display: 'flex', gap: '22px', alignItems: 'flex-start' } }, ...columns)];
};

// The title column is 150 px: a long word gets tighter letter spacing, and one that still does
// not fit breaks inside the column rather than running into the dates.
const evenBody: PageBody = (resume, sections, theme) => [
  el(
    'div',
    { style: { display: 'grid', gridTemplateColumns: '150px minmax(0, 1fr)', columnGap: '18px', rowGap: '20px' } },
    ...sections.flatMap((section) => [
      el(
        'h2',
        {
          style: {
            margin: '0', paddingRight: '12px', textAlign: 'right', textTransform: 'uppercase', letterSpacing: longestWordLength(section.title) > 10 ? '0.04em' : '0.14em',
            overflowWrap: 'anywhere', fontWeight: '400', color: '#6b7280', fontSize: '14px', lineHeight: '1.2',
          },
        },
        section.title,
      ),
      el('div', { attrs: { 'data-section': section.id }, style: { minWidth: '0' } }, layoutSection(section, theme, resume.language)),
    ]),
  ),
];

const stackoverflowBody: PageBody = (resume, sections, theme) =>
  sections.map((section) =>
    el(
      'div',
      { attrs: { 'data-section': section.id }, style: { marginBottom: '18px' } },
      el(
        'div',
        { style: { position: 'relative', marginBottom: '10px' } },
        el('div', { style: { position: 'absolute', left: '0', right: '0', top: '50%', height: '1px', background: '#cccccc' } }),
        el(
          'h2',
          { style: { position: 'relative', display: 'inline-block', margin: '0', background: '#ffffff', paddingRight: '12px', color: '#ff6d1f', textTransform: 'uppercase', fontWeight: '700', letterSpacing: '0.12em', fontSize: '14px', lineHeight: '1.2' } },
          section.title,
        ),
      ),
      layoutSection(section, theme, resume.language),
    ),
  );

const base = { bodyFont: DEFAULT_LAYOUT_FONT, timeline: false };

export const layoutMembers: LayoutMember[] = [
  { id: 'editorial', name: 'Editorial', sectionGap: 20, settings: { ...base, defaultAccent: '#b91c1c', heading: 'rule', layout: 'aside-right', bullet: 'dash', uppercaseHeading: true, entryGap: 14 } },
  { id: 'swiss-grid', name: 'Swiss Grid', sectionGap: 17, settings: { ...base, defaultAccent: '#111111', heading: 'number', layout: 'aside-left', bullet: 'square', uppercaseHeading: true, entryGap: 13 } },
  {
    id: 'mono',
    name: 'Mono',
    sectionGap: 16,
    fontLock: { className: 'tpl-mono-lock', family: MONO_FONT },
    settings: { ...base, bodyFont: MONO_FONT, defaultAccent: '#000000', heading: 'line-left', layout: 'aside-right', bullet: 'dash', uppercaseHeading: true, entryGap: 12 },
  },
  { id: 'column-lite', name: 'Column Lite', sectionGap: 16, pageBody: columnLiteBody, settings: { ...base, defaultAccent: '#0f766e', heading: 'bar', layout: 'stacked', bullet: 'dot', uppercaseHeading: false, entryGap: 12 } },
  { id: 'banner', name: 'Banner', sectionGap: 16, settings: { ...base, defaultAccent: '#1d4ed8', heading: 'bar', layout: 'aside-right', bullet: 'dot', uppercaseHeading: true, entryGap: 13 } },
  { id: 'index', name: 'Index', sectionGap: 15, settings: { ...base, defaultAccent: '#7c3aed', heading: 'number', layout: 'stacked', bullet: 'arrow', uppercaseHeading: false, entryGap: 12 } },
  { id: 'air', name: 'Air', sectionGap: 32, settings: { ...base, defaultAccent: '#334155', heading: 'plain', layout: 'stacked', bullet: 'dot', uppercaseHeading: true, entryGap: 14 } },
  {
    id: 'serif',
    name: 'Serif',
    sectionGap: 17,
    justified: true,
    fontLock: { className: 'tpl-serif-lock', family: SERIF_FONT },
    settings: { ...base, bodyFont: SERIF_FONT, defaultAccent: '#7f1d1d', heading: 'rule', layout: 'aside-left', bullet: 'dash', uppercaseHeading: true, entryGap: 13 },
  },
  { id: 'block-color', name: 'Block Color', sectionGap: 14, pageBody: blockColorBody, settings: { ...base, defaultAccent: '#ea580c', heading: 'boxed', layout: 'stacked', bullet: 'square', uppercaseHeading: true, entryGap: 12 } },
  { id: 'flow', name: 'Flow', sectionGap: 18, settings: { ...base, defaultAccent: '#0891b2', heading: 'bar', layout: 'aside-left', bullet: 'dot', uppercaseHeading: true, timeline: true, entryGap: 13 } },
  { id: 'even', name: 'Even', sectionGap: 20, pageBody: evenBody, settings: { ...base, bodyFont: LATO_FONT, defaultAccent: '#527575', heading: 'plain', layout: 'stacked', bullet: 'dot', uppercaseHeading: false, entryGap: 14 } },
  {
    id: 'stackoverflow',
    name: 'Stack Overflow',
    sectionGap: 18,
    pageBody: stackoverflowBody,
    settings: { ...base, defaultAccent: '#ff6d1f', heading: 'rule', layout: 'aside-right', bullet: 'square', uppercaseHeading: true, entryGap: 14, text: '#40484f', muted: '#757575', entryAsideWidth: 132 },
  },
];

export function layoutMemberNode(member: LayoutMember, resume: RenderResume, form: RenderForm): MarkupNode {
  const theme = layoutThemeOf(resume, member.settings);
  const sections = visibleSections(resume.sections);
  const header = layoutHeaders[member.id](resume, theme, form);
  const body = (member.pageBody ?? oneColumn)(resume, sections, theme, member);
  if (member.id === 'block-color') {
    return layoutPageRoot({ header: null, body: [el('div', { style: { padding: '26px 30px 30px' } }, header, ...body)], bodyFont: theme.bodyFont, fontLock: member.fontLock });
  }
  const content = member.justified ? [el('div', { style: { textAlign: 'justify' } }, header, ...body)] : [header, ...body];
  return layoutPageRoot({ header: null, body: content, bodyFont: theme.bodyFont, fontLock: member.fontLock });
}

export const layoutTemplateModules: TemplateModule[] = layoutMembers.map((member) =>
  defineTemplateModule(member.id, member.name, (resume, form) => layoutMemberNode(member, resume, form)),
);

// The developer template: a terminal window banner (three window dots, "~/resume") in a dark
// editor palette, headings written after a "> " prompt, and section bodies behind a grey left
// rule, all in a monospace face. It runs to the paper's edge.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, sectionBody, type Look } from './memberParts';
import { MONO_STACK } from '../theme/fontStacks';

const FONT = MONO_STACK;
const GROUND = '#282c34';
const GREEN = '#98c379';
const BLUE = '#61afef';
const YELLOW = '#e5c07b';
const RULE = '#3e4451';

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' @ ', location: 'none' },
  tech: { kind: 'line', className: 'mt-1 text-xs text-zinc-500' },
  skills: { kind: 'joined', joiner: ' | ', nameSuffix: ':', nameStyle: { color: GROUND } },
  certifications: { kind: 'list' },
  languages: { layout: 'stack', joiner: ': ' },
  bulletDescriptions: true,
  titleClass: 'text-sm font-bold',
  titleStyle: { color: GROUND },
  subClass: 'text-sm',
  subStyle: { color: '#4078c0' },
  dateClass: 'shrink-0 text-xs text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: '#4078c0' },
};

export function developerNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  const dot = (color: string) => el('span', { className: 'inline-block h-3 w-3 rounded-full', style: { background: color } });
  return pageRoot(
    FONT,
    [
      el(
        'div',
        { className: 'px-8 pb-6 pt-4', style: { background: GROUND } },
        el('div', { className: 'mb-4 flex items-center gap-2' }, dot('#ff5f56'), dot('#ffbd2e'), dot('#27c93f'), el('span', { className: 'ml-3 text-xs', style: { color: '#abb2bf' } }, '~/resume')),
        el(
          'div',
          { className: 'flex items-center gap-5' },
          photoOf(ctx, 64),
          el(
            'div',
            { className: 'min-w-0' },
            el('h1', { className: 'text-2xl font-bold', style: { color: GREEN } }, nameOf(ctx)),
            jobTitle && el('p', { className: 'mt-1 text-sm', style: { color: BLUE } }, `// ${jobTitle}`),
            contactRowsNode(resume.personalInfo, { align: 'left', iconColor: '#abb2bf', iconSize: 12, className: 'mt-3', style: { color: '#abb2bf' } }),
          ),
        ),
      ),
      el(
        'div',
        { className: 'px-8 pb-6 pt-5' },
        ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 text-sm font-bold uppercase', style: { color: YELLOW } }, `> ${section.title.toUpperCase()}`), {
          body: (section) => el('div', { className: 'pl-4', style: { borderLeft: `2px solid ${RULE}` } }, sectionBody(ctx, section)),
        }),
      ),
    ],
    { className: 'overflow-hidden' },
  );
}

export const developerTemplate = defineTemplateModule('developer', 'Developer', developerNode);

// The older coder pair: a dark terminal side column (window dots, "~/whoami", the facts after a
// "$" prompt, and the skills, languages and certifications) beside the main sections, with the
// titles after a "> " prompt. Both columns pad themselves as each printed page pads them.
import { columnFactNode } from '../bodyParts';
import { el, type MarkupNode } from '../markup';
import type { RenderForm } from '../modules/defineModule';
import { visibleSections } from '../normalize';
import type { ResumeInput } from '../types';
import { jobTitleOf, nameOf, olderAvatar, olderContext, plainFacts, sectionBlock, type OlderBodies, type OlderDesign } from './olderParts';
import { MONO_STACK } from '../theme/fontStacks';

const SIDE_TYPES: ReadonlySet<string> = new Set(['skills', 'languages', 'certifications']);
const FONT = MONO_STACK;

const bodies: OlderBodies = {
  dateSeparator: ' - ',
  workHead: { kind: 'inline', companySeparator: ' @ ', locationSeparator: ', ' },
  skills: { kind: 'nameChips' },
  certifications: { kind: 'twoLines', parenthesisDate: true },
  languages: { kind: 'inRow' },
  bulletDescriptions: true,
  technologies: 'chips',
};

const prompt = (title: string, color: string, promptColor: string, className: string) =>
  el('h2', { className, style: { color } }, el('span', { style: { color: promptColor } }, '> '), title);

const side: OlderDesign = {
  id: 'coder',
  fontFamily: FONT,
  colors: { title: '#e6edf3', text: '#c9d1d9', muted: '#8b949e', accent: '#3fb950' },
  bodies,
  header: () => null,
  heading: (title) => prompt(title, '#58a6ff', '#3fb950', 'mb-2 text-sm font-bold'),
};

const main: OlderDesign = {
  ...side,
  colors: { title: '#0d1117', text: '#30363d', muted: '#6e7781', accent: '#1a7f37' },
  heading: (title) => prompt(title, '#0d1117', '#1a7f37', 'mb-2 pb-1 text-base font-bold'),
};

function windowDots(): MarkupNode {
  return el('div', { className: 'mb-3 flex gap-1.5' }, ...['#ff5f56', '#ffbd2e', '#27c93f'].map((color) => el('span', { className: 'h-2.5 w-2.5 rounded-full', style: { background: color } })));
}

export function olderCoderNode(resume: ResumeInput, form: RenderForm): MarkupNode {
  const context = olderContext(resume, form);
  const sections = visibleSections(resume.sections);
  const sideSections = sections.filter((section) => SIDE_TYPES.has(section.type));
  const mainSections = sections.filter((section) => !SIDE_TYPES.has(section.type));
  return el(
    'div',
    { className: 'mx-auto flex max-w-[210mm] overflow-hidden bg-white shadow-lg', style: { fontFamily: FONT, minHeight: '297mm' } },
    el(
      'div',
      { className: 'w-[32%] shrink-0 px-5 py-[5mm]', style: { background: '#0d1117', color: '#c9d1d9' } },
      windowDots(),
      el('div', { className: 'mb-3 text-xs', style: { color: '#8b949e' } }, '~/whoami'),
      olderAvatar(context, 72, 'rounded', { border: '2px solid #21262d' }),
      el('h1', { className: 'mt-3 text-xl font-bold break-words', style: { color: '#3fb950' } }, nameOf(context)),
      jobTitleOf(context) && el('p', { className: 'mt-1 text-sm', style: { color: '#58a6ff' } }, jobTitleOf(context)),
      el(
        'div',
        { className: 'mt-4 mb-5 space-y-1 rounded-[6px] p-2 text-xs', style: { background: '#21262d' } },
        ...plainFacts(context.pi).map((fact) => el('div', null, el('span', { style: { color: '#3fb950' } }, '$ '), columnFactNode(fact))),
      ),
      ...sideSections.map((section, index) => sectionBlock(side, context, section, index)),
    ),
    el('div', { className: 'min-w-0 flex-1 px-6 py-[5mm]' }, ...mainSections.map((section, index) => sectionBlock(main, context, section, index))),
  );
}

// The header of each engine configuration: name, job title and the details line.
import { avatarHtmlNode, avatarNode } from '../avatar';
import { addressTextNode } from '../bodyParts';
import { customLinkTexts } from '../contacts';
import { el, type MarkupNode, type Style } from '../markup';
import type { RenderForm } from '../modules/defineModule';
import type { PersonalInfo, RenderResume } from '../types';
import { textOf } from '../values';
import type { LayoutTheme } from './layoutTheme';

const DETAIL_FIELDS: (keyof PersonalInfo)[] = [
  'age', 'politicalStatus', 'gender', 'ethnicity', 'hometown', 'maritalStatus', 'yearsOfExperience', 'educationLevel',
  'availability', 'expectedSalary', 'email', 'phone', 'wechat', 'location', 'website', 'linkedin', 'github',
];

export function detailsOf(pi: PersonalInfo): string[] {
  return DETAIL_FIELDS.map((field) => textOf(pi[field])).filter(Boolean).concat(customLinkTexts(pi));
}

export interface HeaderParts {
  name: string;
  jobTitle: string;
  details: string[];
}

export function headerParts(resume: RenderResume): HeaderParts {
  const pi = resume.personalInfo;
  return { name: textOf(pi.fullName) || 'Your Name', jobTitle: textOf(pi.jobTitle), details: detailsOf(pi) };
}

function nameLine(name: string, style: Style): MarkupNode {
  return el('h1', { style: { margin: '0', ...style } }, name);
}

function detailRow(details: string[], style: Style): MarkupNode {
  return details.length > 0 ? el('div', { style: { display: 'flex', flexWrap: 'wrap', ...style } }, ...details.map((detail) => addressTextNode(detail))) : null;
}

function headerPhoto(resume: RenderResume, form: RenderForm, size: number, style: Style = {}): MarkupNode {
  const src = textOf(resume.personalInfo.avatar);
  const avatarStyle = resume.themeConfig.avatarStyle ?? 'oneInch';
  return form === 'print' ? avatarHtmlNode(src, avatarStyle, size, style) : avatarNode({ src, avatarStyle, size, style });
}

type HeaderDrawing = (resume: RenderResume, theme: LayoutTheme, form: RenderForm) => MarkupNode;

const smallCaps = (spacing: string, extra: Style = {}): Style => ({ letterSpacing: spacing, textTransform: 'uppercase', fontSize: '12px', ...extra });

export const layoutHeaders: Record<string, HeaderDrawing> = {
  editorial(resume, theme, form) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { marginBottom: '24px' } },
      el(
        'div',
        { style: { display: 'flex', alignItems: 'flex-end', gap: '16px' } },
        el(
          'div',
          { style: { flex: '1', minWidth: '0' } },
          nameLine(name, { fontSize: '38px', fontWeight: '800', letterSpacing: '-0.035em', lineHeight: '1.02', color: theme.text }),
          jobTitle && el('p', { style: { ...smallCaps('0.26em'), fontWeight: '600', color: theme.accent, margin: '8px 0 0' } }, jobTitle),
        ),
        headerPhoto(resume, form, 72),
      ),
      detailRow(details, { gap: '4px 18px', color: theme.muted, marginTop: '14px' }),
      el('div', { style: { height: '3px', background: theme.text, marginTop: '12px' } }),
      el('div', { style: { height: '1px', background: theme.text, marginTop: '3px' } }),
    );
  },
  'swiss-grid'(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { marginBottom: '24px' } },
      nameLine(name, { fontSize: '34px', fontWeight: '800', letterSpacing: '-0.03em', lineHeight: '1.05', textTransform: 'uppercase', color: theme.text }),
      jobTitle && el('p', { style: { fontWeight: '500', letterSpacing: '0.04em', color: theme.accent, margin: '6px 0 0' } }, jobTitle),
      details.length > 0 &&
        el(
          'div',
          { style: { display: 'grid', gridTemplateColumns: 'repeat(3, minmax(0, 1fr))', gap: '2px 14px', color: theme.muted, borderTop: `1px solid ${theme.text}`, marginTop: '12px', paddingTop: '10px' } },
          ...details.map((detail) => addressTextNode(detail)),
        ),
    );
  },
  mono(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { marginBottom: '22px' } },
      nameLine(name, { fontSize: '30px', fontWeight: '700', letterSpacing: '-0.02em', lineHeight: '1.1', color: theme.text }),
      jobTitle && el('p', { style: { color: theme.accent, letterSpacing: '0.02em', margin: '4px 0 0' } }, jobTitle),
      details.length > 0 &&
        el(
          'div',
          { style: { borderTop: `1px solid ${theme.text}`, marginTop: '10px', paddingTop: '6px', lineHeight: '1.8', color: theme.muted } },
          ...details.flatMap((detail, index) => [index > 0 && el('span', { style: { opacity: '0.5' } }, ' / '), addressTextNode(detail)]),
        ),
    );
  },
  'column-lite'(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { padding: '24px 26px 18px', borderBottom: `2px solid ${theme.accent}` } },
      nameLine(name, { fontSize: '28px', fontWeight: '700', color: theme.text }),
      jobTitle && el('p', { style: { color: theme.accent, letterSpacing: '0.04em', margin: '4px 0 0' } }, jobTitle),
      detailRow(details, { gap: '2px 14px', color: theme.muted, marginTop: '8px' }),
    );
  },
  banner(resume, theme, form) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { background: theme.accent, color: '#ffffff', padding: '26px 30px', marginBottom: '20px', display: 'flex', alignItems: 'center', gap: '18px' } },
      headerPhoto(resume, form, 72, { border: '2px solid rgba(255,255,255,0.7)' }),
      el(
        'div',
        { style: { flex: '1', minWidth: '0' } },
        nameLine(name, { fontSize: '30px', fontWeight: '700', color: '#ffffff' }),
        jobTitle && el('p', { style: { ...smallCaps('0.18em'), opacity: '0.9', color: '#ffffff', margin: '4px 0 0' } }, jobTitle),
        detailRow(details, { gap: '2px 14px', color: '#ffffff', opacity: '0.92', marginTop: '8px' }),
      ),
    );
  },
  index(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { display: 'flex', alignItems: 'flex-end', gap: '14px', marginBottom: '22px', paddingBottom: '12px', borderBottom: `1px solid ${theme.muted}44` } },
      el(
        'div',
        { style: { flex: '1', minWidth: '0' } },
        nameLine(name, { fontSize: '28px', fontWeight: '700', color: theme.text }),
        jobTitle && el('p', { style: { color: theme.accent, margin: '4px 0 0' } }, jobTitle),
      ),
      details.length > 0 && el('div', { style: { textAlign: 'right', lineHeight: '1.7', color: theme.muted } }, ...details.map((detail) => el('div', null, detail))),
    );
  },
  air(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { marginBottom: '30px' } },
      nameLine(name, { fontSize: '26px', fontWeight: '400', letterSpacing: '0.01em', color: theme.text }),
      jobTitle && el('p', { style: { ...smallCaps('0.22em'), color: theme.accent, margin: '8px 0 0' } }, jobTitle),
      detailRow(details, { gap: '6px 20px', color: theme.muted, marginTop: '20px' }),
    );
  },
  serif(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { textAlign: 'center', marginBottom: '24px' } },
      nameLine(name, { fontSize: '30px', fontWeight: '600', letterSpacing: '0.02em', color: theme.text }),
      jobTitle && el('p', { style: { fontStyle: 'italic', color: theme.accent, margin: '4px 0 0' } }, jobTitle),
      detailRow(details, { gap: '2px 14px', color: theme.muted, marginTop: '8px', justifyContent: 'center' }),
      el('div', { style: { height: '1px', background: `${theme.muted}55`, marginTop: '12px' } }),
    );
  },
  'block-color'(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { background: theme.text, color: '#ffffff', padding: '18px 22px', marginBottom: '20px' } },
      nameLine(name, { fontSize: '28px', fontWeight: '800', color: '#ffffff' }),
      jobTitle && el('p', { style: { ...smallCaps('0.14em'), opacity: '0.85', color: '#ffffff', margin: '4px 0 0' } }, jobTitle),
      details.length > 0 &&
        el(
          'div',
          { style: { display: 'flex', flexWrap: 'wrap', gap: '6px', marginTop: '10px' } },
          ...details.map((detail) => el('span', { style: { padding: '2px 8px', background: '#f4f4f5', color: theme.text } }, detail)),
        ),
    );
  },
  flow(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { display: 'flex', alignItems: 'stretch', gap: '16px', marginBottom: '24px' } },
      el('div', { style: { width: '4px', background: theme.accent, flexShrink: '0' } }),
      el(
        'div',
        { style: { flex: '1', minWidth: '0' } },
        nameLine(name, { fontSize: '28px', fontWeight: '700', color: theme.text }),
        jobTitle && el('p', { style: { color: theme.accent, margin: '4px 0 0' } }, jobTitle),
        detailRow(details, { gap: '2px 14px', color: theme.muted, marginTop: '6px' }),
      ),
    );
  },
  even(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { textAlign: 'center', padding: '4px 0 26px' } },
      nameLine(name, { fontSize: '34px', fontWeight: '400', color: theme.text }),
      jobTitle && el('p', { style: { fontSize: '12px', letterSpacing: '0.06em', color: theme.muted, margin: '10px 0 0' } }, jobTitle),
      detailRow(details, { gap: '4px 16px', color: theme.muted, marginTop: '14px', justifyContent: 'center' }),
    );
  },
  stackoverflow(resume, theme) {
    const { name, jobTitle, details } = headerParts(resume);
    return el(
      'div',
      { style: { marginBottom: '22px', paddingBottom: '14px', borderBottom: `2px solid ${theme.accent}` } },
      nameLine(name, { fontSize: '30px', fontWeight: '700', color: '#202931', letterSpacing: '-0.01em' }),
      jobTitle && el('p', { style: { fontSize: '12px', color: '#606d76', margin: '4px 0 0' } }, jobTitle),
      detailRow(details, { gap: '3px 16px', color: '#757575', marginTop: '8px' }),
    );
  },
};

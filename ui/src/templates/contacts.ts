// Contact entries of a resume's personal details in two rows, with their icons; the same rows
// are drawn as React elements in the preview and as HTML when printing.
import type { CSSProperties } from 'react';
import { iconNode, type IconName } from './icons';
import { el, toReact, type MarkupNode, type Style } from './markup';
import type { PersonalInfo } from './types';
import { recordsOf, textOf } from './values';

export interface ContactEntry {
  icon: IconName;
  value: string;
}

export type ContactVariant = 'default' | 'profile';

type Field = [keyof PersonalInfo, IconName];

const profileRow1: Field[] = [['jobTitle', 'briefcase'], ['yearsOfExperience', 'clock'], ['location', 'map-pin'], ['phone', 'phone'], ['email', 'mail']];
const profileRow2: Field[] = [
  ['wechat', 'message-circle'], ['website', 'globe'], ['gender', 'user'], ['age', 'calendar'], ['hometown', 'house'],
  ['politicalStatus', 'flag'], ['educationLevel', 'graduation-cap'], ['ethnicity', 'users'], ['maritalStatus', 'heart'],
  ['linkedin', 'linkedin'], ['github', 'github'],
];
const defaultRow1: Field[] = [
  ['phone', 'phone'], ['location', 'map-pin'], ['linkedin', 'linkedin'], ['github', 'github'], ['age', 'calendar'],
  ['gender', 'user'], ['yearsOfExperience', 'clock'], ['educationLevel', 'graduation-cap'], ['hometown', 'house'],
  ['maritalStatus', 'heart'], ['politicalStatus', 'flag'], ['ethnicity', 'users'],
];
const defaultRow2: Field[] = [['email', 'mail'], ['wechat', 'message-circle'], ['website', 'globe']];
const extraFields: Field[] = [['availability', 'calendar'], ['expectedSalary', 'briefcase']];

function entriesOf(pi: PersonalInfo, fields: Field[]): ContactEntry[] {
  return fields.flatMap(([field, icon]) => {
    const value = textOf(pi[field]);
    return value ? [{ icon, value }] : [];
  });
}

export function customLinkTexts(pi: PersonalInfo): string[] {
  return recordsOf(pi.customLinks).flatMap((link) => {
    const label = textOf(link.label);
    const url = textOf(link.url);
    return label && url ? [`${label}: ${url}`] : [];
  });
}

export function extraContactFacts(pi: PersonalInfo): string[] {
  return [textOf(pi.availability), textOf(pi.expectedSalary)].filter(Boolean).concat(customLinkTexts(pi));
}

export function contactRows(pi: PersonalInfo, variant: ContactVariant = 'default'): { row1: ContactEntry[]; row2: ContactEntry[] } {
  const links = customLinkTexts(pi).map((value): ContactEntry => ({ icon: 'link', value }));
  const extras = entriesOf(pi, extraFields);
  if (variant === 'profile') {
    return { row1: entriesOf(pi, profileRow1), row2: [...entriesOf(pi, profileRow2), ...extras, ...links] };
  }
  return { row1: entriesOf(pi, defaultRow1), row2: [...entriesOf(pi, defaultRow2), ...extras, ...links] };
}

export type ContactAlign = 'center' | 'left' | 'right';

export interface ContactRowsOptions {
  iconColor?: string;
  iconSize?: number;
  align?: ContactAlign;
  variant?: ContactVariant;
  className?: string;
  style?: Style;
}

const justify: Record<ContactAlign, string> = { center: 'justify-center', left: 'justify-start', right: 'justify-end' };

export function contactRowsNode(pi: PersonalInfo, options: ContactRowsOptions = {}): MarkupNode {
  const { iconColor = '#71717a', iconSize = 13, align = 'center', variant = 'default' } = options;
  const { row1, row2 } = contactRows(pi, variant);
  if (row1.length === 0 && row2.length === 0) return null;
  const entryClass = `inline-flex items-center gap-[6px] ${align === 'center' ? 'mx-2 my-0.5' : 'mr-4 my-0.5'}`;
  const row = (entries: ContactEntry[], marginTop?: string) =>
    el(
      'div',
      { className: `flex flex-wrap items-center ${justify[align]}`, style: { fontSize: '13px', color: '#6B7280', marginTop, ...options.style } },
      ...entries.map((entry) => el('span', { className: entryClass }, iconNode(entry.icon, iconSize, iconColor), el('span', null, entry.value))),
    );
  return el(
    'div',
    { className: options.className },
    row1.length > 0 && row(row1),
    row2.length > 0 && row(row2, row1.length > 0 ? '2px' : '8px'),
  );
}

export interface ContactRowsProps extends Omit<ContactRowsOptions, 'style'> {
  pi: PersonalInfo;
  style?: CSSProperties;
}

export function ContactRows({ pi, style, ...options }: ContactRowsProps) {
  return toReact(contactRowsNode(pi, { ...options, style: style as Style }));
}

const factFields: (keyof PersonalInfo)[] = [
  'age', 'politicalStatus', 'gender', 'ethnicity', 'hometown', 'maritalStatus', 'yearsOfExperience', 'educationLevel',
  'email', 'phone', 'wechat', 'location', 'website',
];

// The plain fact list: values only, LinkedIn and GitHub with their names in front when asked.
export function plainFacts(pi: PersonalInfo, options: { prefixes?: boolean; startWithJobTitle?: boolean } = {}): string[] {
  const fields: (keyof PersonalInfo)[] = options.startWithJobTitle ? ['jobTitle', ...factFields] : factFields;
  const facts = fields.map((field) => textOf(pi[field]));
  const linkedin = textOf(pi.linkedin);
  const github = textOf(pi.github);
  facts.push(linkedin && (options.prefixes ? `LinkedIn: ${linkedin}` : linkedin), github && (options.prefixes ? `GitHub: ${github}` : github));
  return facts.filter(Boolean).concat(extraContactFacts(pi));
}

// @vitest-environment node
// Every member the interface stores in a resume's personal information or the profile's basic
// details, and every name the importer reads into them, has a decision in the list the host
// masks by: a masking kind, or "not personal". A member added to those records without one
// fails here, and in the type check below.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import personalMembers from '../../../shell/personal_members.json';
import { CUSTOM_LINK_ALIASES, PERSONAL_ALIASES, PERSONAL_KEYS } from '../import/normalizeImportedResume';
import type { CustomLink, PersonalInfo } from '../templates/types';
import { BASIC_FIELDS, defaultBasics } from '../views/profile/profileModel';
import { CUSTOM_LINK_FIELDS, PERSONAL_TEXT_FIELDS } from './sectionFields';

const decisions: Record<string, string> = personalMembers.members;
const KINDS = new Set(['phone', 'email', 'id', 'bank', 'url', 'address', 'contact', 'not personal']);

// The type check fails to compile when a member of the records' types has no decision.
type Undecided = Exclude<keyof PersonalInfo | keyof CustomLink, keyof typeof personalMembers.members>;
const everyTypeMemberDecided: [Undecided] extends [never] ? true : Undecided = true;

// The members an interface of a source file declares, read from its text.
function interfaceMembers(file: string, name: string): string[] {
  const source = readFileSync(resolve(__dirname, '..', file), 'utf8');
  const body = new RegExp(`export interface ${name} \\{([^}]*)\\}`).exec(source)?.[1];
  expect(body, `${name} in ${file}`).toBeDefined();
  return [...(body ?? '').matchAll(/^\s*(\w+)\??\s*:/gm)].map((match) => match[1]);
}

describe('personal members', () => {
  it('every decision is a masking kind or "not personal"', () => {
    expect(everyTypeMemberDecided).toBe(true);
    for (const [name, decision] of Object.entries(decisions)) expect(KINDS.has(decision), `${name}: ${decision}`).toBe(true);
  });

  it('every stored member and every name the importer reads has a decision', () => {
    const sources: Record<string, string[]> = {
      'templates/types.ts PersonalInfo': interfaceMembers('templates/types.ts', 'PersonalInfo'),
      'templates/types.ts CustomLink': interfaceMembers('templates/types.ts', 'CustomLink'),
      'views/profile/profileModel.ts CustomLink': interfaceMembers('views/profile/profileModel.ts', 'CustomLink'),
      'import/normalizeImportedResume.ts CustomLink': interfaceMembers('import/normalizeImportedResume.ts', 'CustomLink'),
      'profile basic fields': BASIC_FIELDS.map((field) => field.key),
      'profile basics': Object.keys(defaultBasics()),
      'personal section fields': [...PERSONAL_TEXT_FIELDS, ...CUSTOM_LINK_FIELDS],
      'imported personal keys': [...PERSONAL_KEYS],
      'imported personal names': Object.values(PERSONAL_ALIASES).flatMap((aliases) => [...aliases.p, ...(aliases.after ?? [])]),
      'imported link names': Object.values(CUSTOM_LINK_ALIASES).flat(),
    };
    for (const [source, members] of Object.entries(sources)) {
      expect(members.length, source).toBeGreaterThan(0);
      expect(members.filter((member) => !(member in decisions)), source).toEqual([]);
    }
  });
});

// Patterns that find a required fact on a printed page. The fact is looked for both as stored
// and as the templates print it (Markdown marks rendered away), with any white space allowed
// between its characters because pdf.js splits and joins text runs freely. A fact starting or
// ending in a Latin letter or digit must stand as a whole word, and one starting with a digit
// is not found inside a decimal ("5" is not in "3.5").

import { normalizePrintedText } from './printedText';

export type RenderRichText = (text: string) => string;

const HTML_ENTITIES: Record<string, string> = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"' };

function printedForm(fact: string, renderRichText: RenderRichText): string {
  return renderRichText(fact)
    .replace(/<\/?(?:ul|ol|li)\b[^>]*>|<br\s*\/?>/gi, ' ')
    .replace(/<[^>]*>/g, '')
    .replace(/&(?:amp|lt|gt|quot);/g, (entity) => HTML_ENTITIES[entity]);
}

const LATIN_OR_DIGIT = /[\p{Script=Latin}0-9]/u;

function escapeCharacter(character: string): string {
  return character.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
}

function patternFor(form: string): RegExp {
  const characters = [...form];
  const first = characters[0];
  const last = characters[characters.length - 1];
  let source = characters.map(escapeCharacter).join('\\s*');
  if (LATIN_OR_DIGIT.test(first)) source = `(?<![\\p{Script=Latin}0-9])${source}`;
  if (/[0-9]/.test(first)) source = `(?<![0-9][.,])${source}`;
  if (LATIN_OR_DIGIT.test(last)) source = `${source}(?![\\p{Script=Latin}0-9])`;
  return new RegExp(source, 'u');
}

export function factMatchers(fact: string, renderRichText: RenderRichText): RegExp[] {
  const forms = new Set(
    [fact, printedForm(fact, renderRichText)].map((form) => normalizePrintedText(form).replace(/\s+/g, '')).filter((form) => form !== ''),
  );
  return [...forms].map(patternFor);
}

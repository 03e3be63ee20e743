// An English resume prints ASCII punctuation in every template: the labels, joiners and
// suffixes a template adds are the English ones, never the full-width forms of Chinese type.
import { describe, expect, it } from 'vitest';
import { buildPrintDocument } from '../print/document/buildPrintDocument';
import { buildSampleResume } from '../views/gallery/sampleResume';
import './builtInTemplates';
import { templateIds } from './ids';
import { getTemplateModule, legacyTemplateBuilders } from './registry';

const builtTemplates = templateIds.filter((id) => getTemplateModule(id) || legacyTemplateBuilders.has(id));
const FULL_WIDTH = /[：（），；。、【】]/g;

function readableText(html: string): string {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  body.querySelectorAll('style, script').forEach((node) => node.remove());
  return body.textContent ?? '';
}

describe('English punctuation in English resumes', () => {
  it.each(builtTemplates)('the %s template prints the English sample with ASCII punctuation only', async (template) => {
    const text = readableText(await buildPrintDocument(buildSampleResume(template), true));
    expect(text.match(FULL_WIDTH) ?? []).toEqual([]);
  });
});

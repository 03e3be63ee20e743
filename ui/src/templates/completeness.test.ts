// Nothing the user entered may go missing on the way out: every built template prints every
// text of a full resume, and so does each text format of the export.
import { describe, expect, it } from 'vitest';
import { textFormatBytes } from '../export/exportFiles';
import { buildPrintDocument } from '../print/document/buildPrintDocument';
import { richResume, richResumeTexts } from '../testing/richResume';
import './builtInTemplates';
import { templateIds } from './ids';
import { getTemplateModule, legacyTemplateBuilders } from './registry';

const builtTemplates = templateIds.filter((id) => getTemplateModule(id) || legacyTemplateBuilders.has(id));

function readableText(html: string): string {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  body.querySelectorAll('style, script').forEach((node) => node.remove());
  return (body.textContent ?? '').replace(/\s+/g, ' ');
}

function missingTexts(text: string): string[] {
  const flat = text.replace(/\s+/g, ' ');
  return richResumeTexts.filter((expected) => !flat.includes(expected));
}

describe('every field of a full resume reaches each printed and exported form', () => {
  it.each(builtTemplates)('the %s template prints every text', async (template) => {
    const html = await buildPrintDocument(richResume(template), true);
    expect(missingTexts(readableText(html))).toEqual([]);
  });

  it.each(['markdown', 'txt', 'json'] as const)('the %s export keeps every text', async (format) => {
    const bytes = await textFormatBytes(format, richResume('classic'));
    expect(missingTexts(new TextDecoder().decode(new Uint8Array(bytes)))).toEqual([]);
  });
});

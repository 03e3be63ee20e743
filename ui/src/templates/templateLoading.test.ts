import { describe, expect, it } from 'vitest';
import { templateIds } from './ids';
import { getTemplateModule, legacyPreviewFor } from './registry';
import { isTemplateLoaded, loadTemplate } from './templateLoading';

describe('loading designs on demand', () => {
  it('brings in only the asked design, and after each id is asked every id draws in its own', async () => {
    expect(isTemplateLoaded('sidebar')).toBe(false);
    expect(getTemplateModule('sidebar')).toBeUndefined();
    await Promise.all([loadTemplate('sidebar'), loadTemplate('sidebar')]);
    expect(isTemplateLoaded('sidebar')).toBe(true);
    expect(getTemplateModule('sidebar')?.id).toBe('sidebar');
    expect(getTemplateModule('classic')).toBeUndefined();

    for (const id of templateIds) await loadTemplate(id);
    const drawnBy = templateIds.map((id) => [id, getTemplateModule(id)?.id ?? (legacyPreviewFor(id) ? 'older' : 'none')]);
    expect(drawnBy.filter(([, by]) => by === 'none')).toEqual([]);
    expect(drawnBy.filter(([id, by]) => by !== 'older' && by !== id)).toEqual([]);
    await loadTemplate('no-such-template');
    expect(legacyPreviewFor('no-such-template')).toBeDefined();
  });
});

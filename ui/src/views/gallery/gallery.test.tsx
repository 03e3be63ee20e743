import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../../i18n/texts';
import { templateIds } from '../../templates/ids';
import '../../templates/builtInTemplates';
import { LazyTemplatePreview } from './LazyTemplatePreview';
import { buildSampleResume } from './sampleResume';
import { templateCategories, templateCount, templateDisplayName, templateNameKeys } from './templateCategories';

describe('template catalogue', () => {
  it('puts every template id in exactly one category and names each in both languages', () => {
    const listed = templateCategories.flatMap((category) => category.templates);
    expect(templateCount).toBe(64);
    expect(new Set(listed).size).toBe(listed.length);
    expect([...listed].sort()).toEqual([...templateIds].sort());
    expect(templateNameKeys['two-column']).toBe('dashboard.templateTwoColumn');
    expect(templateNameKeys.stackoverflow).toBe('dashboard.templateStackOverflow');
    const texts = initInterfaceTexts();
    for (const language of ['zh', 'en']) {
      const t = texts.getFixedT(language);
      for (const id of templateIds) expect(t(templateNameKeys[id]), `${language} ${id}`).not.toBe(templateNameKeys[id]);
      for (const category of templateCategories) expect(t(category.descriptionKey)).not.toBe(category.descriptionKey);
    }
    expect(templateDisplayName('recruit', texts.getFixedT('zh'))).toBe('朴素');
    expect(templateDisplayName('no-such-template', texts.getFixedT('en'))).toBe(texts.getFixedT('en')('dashboard.templateClassic'));
    expect(texts.getFixedT('en')('dashboardTemplatesDescription', { count: templateCount })).toBe('Browse 64 templates');
  });
});

describe('LazyTemplatePreview', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('draws at once at the box width over 794 where nothing observes intersections', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    vi.stubGlobal('ResizeObserver', undefined);
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(397);
    const { container } = render(<LazyTemplatePreview resume={buildSampleResume('classic')} />);
    const page = container.querySelector<HTMLElement>('[data-lazy-preview="shown"] > div')!;
    expect(page.style.transform).toBe('scale(0.5)');
    expect(container.querySelector('h1')!.textContent).toBe('Alex Morgan');
  });

  it('waits until the box comes near the window', () => {
    let notify: (entries: { isIntersecting: boolean }[]) => void = () => {};
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        constructor(callback: typeof notify) {
          notify = callback;
        }
        observe() {}
        disconnect() {}
      },
    );
    vi.stubGlobal('ResizeObserver', undefined);
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(397);
    const { container, rerender } = render(<LazyTemplatePreview resume={buildSampleResume('classic')} />);
    expect(container.querySelector('h1')).toBeNull();
    notify([{ isIntersecting: true }]);
    rerender(<LazyTemplatePreview resume={buildSampleResume('classic')} />);
    expect(container.querySelector('h1')!.textContent).toBe('Alex Morgan');
  });
});

import { render } from '@testing-library/react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { templateIds } from '../../templates/ids';
import { TemplateThumbnail } from './TemplateThumbnail';

// The drawing without the per-instance gradient ids, so two drawings of one sketch compare equal.
function drawing(template: string): string {
  return renderToStaticMarkup(<TemplateThumbnail template={template} />)
    .replace(/thumb[a-zA-Z0-9]*-g/g, 'g')
    .replace(/ data-thumbnail="[^"]*"/, '');
}

function fills(template: string): string[] {
  const { container, unmount } = render(<TemplateThumbnail template={template} />);
  const found = [...container.querySelectorAll('rect, stop, circle')].map((node) => (node.getAttribute('fill') ?? node.getAttribute('stop-color'))!.toLowerCase());
  unmount();
  return found;
}

describe('template thumbnails', () => {
  it('draws its own sketch for every template id, and classic for an unknown one', () => {
    const drawings = templateIds.map(drawing);
    expect(new Set(drawings).size).toBe(templateIds.length);
    const { container } = render(<TemplateThumbnail template="no-such-template" className="h-40" />);
    expect(container.firstElementChild!.getAttribute('data-thumbnail')).toBe('classic');
    expect(container.firstElementChild!.className).toContain('h-40');
    expect(drawing('no-such-template')).toBe(drawing('classic'));
  });

  it.each([
    ['sidebar', 'its blue left column', (svg: Element) => svg.querySelector('rect[fill="#1e40af"][x="0"][width="21"][height="85"]')],
    ['two-column', 'a dark 35% left column', (svg: Element) => svg.querySelector('rect[fill="#16213e"][x="0"][width="21"][height="85"]')],
    ['modern', 'a dark gradient band', (svg: Element) => svg.querySelector('rect[y="0"][width="60"][fill^="url("]') && svg.querySelector('stop[stop-color="#1a1a2e"]')],
  ])('%s shows %s', (template, _what, find) => {
    const { container } = render(<TemplateThumbnail template={template} />);
    expect(find(container.querySelector('svg')!)).toBeTruthy();
  });

  it('draws stackoverflow with an orange rule and orange heading bars', () => {
    const orange = fills('stackoverflow').filter((fill) => fill === '#ff6d1f');
    // The top rule, then a marker and a heading bar per section.
    expect(orange.length).toBeGreaterThanOrEqual(5);
    expect(fills('classic')).not.toContain('#ff6d1f');
  });
});

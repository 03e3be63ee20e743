// One description of a template's markup that becomes both twins: React elements for the live
// preview and HTML text for printing. Writing each template once keeps the two forms identical
// (same elements, classes, inline styles) and puts every escape in one place.
import { createElement, type CSSProperties, type ReactNode } from 'react';
import { escapeHtml } from './escape';

export type Style = Record<string, string | number | undefined>;

export interface ElementNode {
  kind: 'element';
  tag: string;
  className?: string;
  style?: Style;
  attrs?: Record<string, string | undefined>;
  children: MarkupNode[];
}

// HTML made by the shared helpers (rich text, inline SVG); it is already escaped.
export interface TrustedHtmlNode {
  kind: 'html';
  tag: string;
  className?: string;
  style?: Style;
  html: string;
}

export type MarkupNode = ElementNode | TrustedHtmlNode | string | null | undefined | false;

export interface ElementOptions {
  className?: string;
  style?: Style;
  attrs?: Record<string, string | undefined>;
}

export function el(tag: string, options: ElementOptions | null, ...children: (MarkupNode | MarkupNode[])[]): ElementNode {
  return { kind: 'element', tag, ...(options ?? {}), children: children.flat() };
}

// An element whose content is trusted HTML text.
export function htmlEl(tag: string, options: Omit<ElementOptions, 'attrs'> | null, html: string): TrustedHtmlNode {
  return { kind: 'html', tag, ...(options ?? {}), html };
}

const VOID_TAGS = new Set(['img', 'br', 'hr', 'wbr']);

function kebab(name: string): string {
  return name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
}

export function styleText(style: Style | undefined): string {
  if (!style) return '';
  return Object.entries(style)
    .filter(([, value]) => value !== undefined && value !== '')
    .map(([name, value]) => `${name.startsWith('--') ? name : kebab(name)}:${value}`)
    .join(';');
}

function attributeText(name: string, value: string | undefined): string {
  return value === undefined ? '' : ` ${name}="${escapeHtml(value)}"`;
}

export function toHtml(node: MarkupNode | MarkupNode[]): string {
  if (Array.isArray(node)) return node.map(toHtml).join('');
  if (node === null || node === undefined || node === false) return '';
  if (typeof node === 'string') return escapeHtml(node);
  let open = `<${node.tag}${attributeText('class', node.className)}`;
  const style = styleText(node.style);
  if (style) open += attributeText('style', style);
  if (node.kind === 'element') {
    for (const [name, value] of Object.entries(node.attrs ?? {})) open += attributeText(name, value);
  }
  open += '>';
  if (VOID_TAGS.has(node.tag)) return open;
  const inner = node.kind === 'html' ? node.html : toHtml(node.children);
  return `${open}${inner}</${node.tag}>`;
}

// React writes a style object back as "name: value" text; custom properties keep their name.
function reactStyle(style: Style | undefined): CSSProperties | undefined {
  if (!style) return undefined;
  const result: Record<string, string | number> = {};
  for (const [name, value] of Object.entries(style)) {
    if (value !== undefined && value !== '') result[name] = value;
  }
  return result as CSSProperties;
}

const REACT_ATTRIBUTE_NAMES: Record<string, string> = {
  class: 'className',
  for: 'htmlFor',
  crossorigin: 'crossOrigin',
  'stroke-width': 'strokeWidth',
  'stroke-linecap': 'strokeLinecap',
  'stroke-linejoin': 'strokeLinejoin',
  viewbox: 'viewBox',
};

export function toReact(node: MarkupNode | MarkupNode[], key?: string | number): ReactNode {
  if (Array.isArray(node)) return node.map((child, index) => toReact(child, index));
  if (node === null || node === undefined || node === false) return null;
  if (typeof node === 'string') return node;
  const props: Record<string, unknown> = { key, className: node.className, style: reactStyle(node.style) };
  if (node.kind === 'html') {
    props.dangerouslySetInnerHTML = { __html: node.html };
    return createElement(node.tag, props);
  }
  for (const [name, value] of Object.entries(node.attrs ?? {})) {
    if (value !== undefined) props[REACT_ATTRIBUTE_NAMES[name] ?? name] = value;
  }
  if (VOID_TAGS.has(node.tag)) return createElement(node.tag, props);
  return createElement(node.tag, props, ...node.children.map((child, index) => toReact(child, index)));
}

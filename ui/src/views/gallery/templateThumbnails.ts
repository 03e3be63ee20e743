// The small schematic picture of each template: which blocks it has and in which of the
// template's own colours. One renderer (TemplateThumbnail) draws every entry, so a sketch is
// only data: grey bars stand for text, the colours for bands, columns, headings and markers.
import type { TemplateId } from '../../templates/ids';

// A plain colour, or a left-to-right gradient between two.
export type Paint = string | readonly [string, string];

export interface ThumbnailSketch {
  // Page ground; white unless given.
  ground?: string;
  // Faint blueprint grid over the ground.
  grid?: string;
  // A band across the top. From 12 units (of 85) up it holds the name in `ink`; thinner it is a rule.
  band?: { fill: Paint; height: number; ink?: string };
  // A full-height side column, its width a fraction of the page; its text bars are drawn in `ink`.
  column?: { fill: Paint; width: number; side?: 'left' | 'right'; ink?: string };
  // Where the name sits when no band holds it.
  align?: 'left' | 'centre';
  // Avatar colour; leave out for none. `avatarRight` puts it on the right of the name.
  avatar?: string;
  avatarRight?: boolean;
  // Name bar colour outside a band.
  name?: string;
  // A rule under the header.
  rule?: Paint;
  // Heading bars, and how a heading is marked.
  heading: string;
  marker?: { colour: string; shape: 'bar' | 'dot' | 'square' };
  // The heading drawn as a filled pill (white title inside).
  pill?: boolean;
  // A thin line under each heading.
  underline?: string;
  // Section titles in their own column left of the content.
  titleColumn?: boolean;
  // Each section on a tinted card.
  cards?: string;
  // Grey of the text bars.
  lines?: string;
}

export const templateThumbnails: Readonly<Record<TemplateId, ThumbnailSketch>> = {
  classic: { align: 'centre', avatar: '#d4d4d8', name: '#27272a', rule: '#27272a', heading: '#52525b', underline: '#e4e4e7' },
  modern: { band: { fill: ['#1a1a2e', '#0f3460'], height: 20 }, avatar: '#e94560', rule: '#e94560', heading: '#e94560', marker: { colour: '#0f3460', shape: 'bar' } },
  minimal: { avatar: '#e4e4e7', name: '#52525b', heading: '#a1a1aa' },
  professional: { align: 'centre', avatar: '#1e3a5f', name: '#1e3a5f', rule: ['#1e3a5f', '#bfdbfe'], heading: '#1e3a5f', underline: '#1e3a5f' },
  'two-column': { column: { fill: '#16213e', width: 0.35 }, heading: '#1a1a2e', marker: { colour: '#16213e', shape: 'bar' } },
  creative: { band: { fill: ['#7c3aed', '#f97316'], height: 22 }, avatar: '#ffffff', heading: '#7c3aed', marker: { colour: '#f97316', shape: 'bar' } },
  ats: { align: 'centre', name: '#000000', rule: '#000000', heading: '#000000', underline: '#000000' },
  academic: { align: 'centre', avatar: '#d4d4d8', name: '#27272a', rule: '#3f3f46', heading: '#52525b', underline: '#d4d4d8' },
  elegant: { align: 'centre', avatar: '#d4af37', name: '#2c2c2c', rule: '#d4af37', heading: '#2c2c2c', marker: { colour: '#d4af37', shape: 'dot' }, underline: '#d4af37' },
  executive: { band: { fill: '#2d3436', height: 20 }, avatar: '#00b894', heading: '#2d3436', underline: '#00b894' },
  developer: { band: { fill: '#282c34', height: 22, ink: '#98c379' }, avatar: '#61afef', heading: '#e5c07b', marker: { colour: '#3e4451', shape: 'bar' } },
  designer: { avatar: '#ff6b6b', avatarRight: true, name: '#000000', rule: '#ff6b6b', heading: '#ff6b6b' },
  startup: { band: { fill: ['#6366f1', '#06b6d4'], height: 22 }, avatar: '#ffffff', heading: '#6366f1' },
  formal: { align: 'centre', avatar: '#004d40', name: '#004d40', rule: '#004d40', heading: '#004d40', underline: '#d4d4d8' },
  infographic: { band: { fill: ['#1e40af', '#7c3aed'], height: 22 }, avatar: '#ffffff', heading: '#1e3a8a', marker: { colour: '#ef4444', shape: 'dot' } },
  compact: { column: { fill: '#f4f4f5', width: 0.32, ink: '#a1a1aa' }, avatar: '#d4d4d8', name: '#27272a', heading: '#3f3f46' },
  euro: { avatar: '#1e40af', avatarRight: true, name: '#1e40af', rule: '#1e40af', heading: '#1e40af', titleColumn: true, marker: { colour: '#dbeafe', shape: 'bar' } },
  clean: { avatar: '#0066cc', name: '#27272a', rule: ['#0066cc', '#0d9488'], heading: '#0066cc' },
  bold: { band: { fill: '#000000', height: 20 }, avatar: '#ffffff', heading: '#000000', underline: '#000000' },
  timeline: { align: 'centre', avatar: '#3b82f6', name: '#475569', heading: '#475569', marker: { colour: '#3b82f6', shape: 'dot' } },
  nordic: { align: 'centre', avatar: '#94a3b8', name: '#64748b', rule: '#94a3b8', heading: '#94a3b8' },
  corporate: { band: { fill: '#0f172a', height: 20 }, avatar: '#2563eb', heading: '#0f172a', underline: '#2563eb' },
  consultant: { band: { fill: '#2563eb', height: 2 }, avatar: '#2563eb', name: '#374151', heading: '#374151', marker: { colour: '#2563eb', shape: 'bar' } },
  finance: { band: { fill: '#1e293b', height: 20, ink: '#f5f0dc' }, rule: '#c4a747', heading: '#1e293b', underline: '#c4a747' },
  medical: { avatar: '#0d9488', name: '#115e59', rule: '#0d9488', heading: '#0d9488', pill: true },
  gradient: { band: { fill: ['#ec4899', '#8b5cf6'], height: 22 }, avatar: '#ffffff', heading: '#a855f7', underline: '#ec4899' },
  metro: { avatar: '#f59e0b', name: '#1e293b', rule: '#f59e0b', heading: '#1e293b', pill: true },
  material: { ground: '#f4f4f5', band: { fill: ['#4f46e5', '#7c3aed'], height: 22 }, avatar: '#ffffff', heading: '#7c3aed', cards: '#ffffff' },
  coder: { column: { fill: '#0d1117', width: 0.32, ink: '#3fb950' }, heading: '#0d1117', marker: { colour: '#58a6ff', shape: 'bar' } },
  blocks: { avatar: '#e7e5e4', name: '#37352f', heading: '#37352f', marker: { colour: '#9b9a97', shape: 'square' }, cards: '#f7f6f3' },
  magazine: { avatar: '#d4d4d8', name: '#1a1a1a', rule: '#1a1a1a', heading: '#1a1a1a', marker: { colour: '#dc2626', shape: 'square' } },
  artistic: { band: { fill: '#1e1b4b', height: 22, ink: '#fbbf24' }, avatar: '#f43f5e', heading: '#1e1b4b', marker: { colour: '#f43f5e', shape: 'dot' }, underline: '#fbbf24' },
  retro: { ground: '#fefce8', align: 'centre', avatar: '#78350f', name: '#78350f', rule: '#78350f', heading: '#92400e', lines: '#e7dcc0' },
  neon: { ground: '#111827', align: 'centre', avatar: '#a78bfa', name: '#22d3ee', heading: '#22d3ee', underline: '#a78bfa', lines: '#374151' },
  watercolor: { band: { fill: '#f5f3ff', height: 22, ink: '#4c1d95' }, avatar: '#c084fc', heading: '#4c1d95', marker: { colour: '#c084fc', shape: 'bar' } },
  swiss: { name: '#18181b', rule: '#18181b', heading: '#18181b', marker: { colour: '#dc2626', shape: 'square' } },
  japanese: { align: 'centre', avatar: '#e7e5e4', name: '#1c1917', heading: '#a8a29e', marker: { colour: '#a8a29e', shape: 'dot' } },
  berlin: { band: { fill: '#000000', height: 22, ink: '#eab308' }, avatar: '#eab308', heading: '#18181b', marker: { colour: '#dc2626', shape: 'dot' }, underline: '#2563eb' },
  luxe: { ground: '#fafaf9', align: 'centre', avatar: '#d4af37', name: '#000000', rule: '#d4af37', heading: '#78716c', underline: '#d4af37' },
  rose: { band: { fill: '#fff1f2', height: 22, ink: '#be185d' }, avatar: '#be185d', heading: '#881337', marker: { colour: '#be185d', shape: 'bar' } },
  architect: { grid: '#dbeafe', avatar: '#1e3a5f', name: '#1e3a5f', heading: '#1e3a5f', marker: { colour: '#1d4ed8', shape: 'square' } },
  legal: { align: 'centre', avatar: '#1a472a', name: '#1a472a', rule: '#1a472a', heading: '#1a472a', underline: '#15803d' },
  teacher: { avatar: '#ea580c', name: '#9a3412', heading: '#9a3412', pill: true },
  scientist: { align: 'centre', avatar: '#0891b2', name: '#0f172a', rule: '#0f172a', heading: '#0f172a', marker: { colour: '#0891b2', shape: 'dot' }, underline: '#e4e4e7' },
  engineer: { band: { fill: ['#1e293b', '#334155'], height: 20 }, avatar: '#0284c7', heading: '#1e293b', marker: { colour: '#0284c7', shape: 'square' }, underline: '#0284c7' },
  sidebar: { column: { fill: '#1e40af', width: 0.35 }, heading: '#1e40af', underline: '#3b82f6' },
  card: { align: 'centre', avatar: '#6366f1', name: '#18181b', heading: '#18181b', marker: { colour: '#6366f1', shape: 'bar' }, cards: '#f4f4f5' },
  zigzag: { align: 'centre', avatar: '#8b5cf6', name: '#1e293b', heading: '#1e293b', marker: { colour: '#8b5cf6', shape: 'bar' }, cards: '#f5f3ff' },
  ribbon: { band: { fill: '#dc2626', height: 20 }, avatar: '#ffffff', heading: '#dc2626', pill: true },
  mosaic: { band: { fill: '#eff6ff', height: 20, ink: '#3b82f6' }, avatar: '#3b82f6', heading: '#1e293b', marker: { colour: '#10b981', shape: 'square' }, cards: '#fffbeb' },
  'modern-minimal': { avatar: '#e5e7eb', avatarRight: true, name: '#111827', heading: '#111827', marker: { colour: '#2563eb', shape: 'square' } },
  recruit: { avatar: '#d4d4d8', avatarRight: true, name: '#111111', heading: '#202124', underline: '#dadce0' },
  editorial: { avatar: '#e4e4e7', avatarRight: true, name: '#18181b', rule: '#b91c1c', heading: '#b91c1c', underline: '#b91c1c' },
  'swiss-grid': { name: '#111111', rule: '#111111', heading: '#111111', marker: { colour: '#111111', shape: 'square' } },
  mono: { name: '#000000', heading: '#000000', marker: { colour: '#000000', shape: 'bar' }, lines: '#d4d4d4' },
  'column-lite': { column: { fill: '#f0fdfa', width: 0.32, ink: '#0f766e' }, heading: '#0f766e', marker: { colour: '#0f766e', shape: 'bar' } },
  banner: { band: { fill: '#1d4ed8', height: 20 }, avatar: '#ffffff', heading: '#1d4ed8', marker: { colour: '#1d4ed8', shape: 'bar' } },
  index: { name: '#18181b', heading: '#7c3aed', marker: { colour: '#7c3aed', shape: 'square' } },
  air: { name: '#334155', heading: '#334155', lines: '#e4e4e7' },
  serif: { align: 'centre', name: '#7f1d1d', rule: '#7f1d1d', heading: '#7f1d1d', underline: '#7f1d1d' },
  'block-color': { name: '#18181b', rule: '#ea580c', heading: '#ea580c', pill: true },
  flow: { name: '#18181b', heading: '#0891b2', marker: { colour: '#0891b2', shape: 'dot' }, underline: '#cffafe' },
  even: { name: '#527575', heading: '#527575', titleColumn: true },
  stackoverflow: { band: { fill: '#ff6d1f', height: 2 }, name: '#40484f', heading: '#ff6d1f', marker: { colour: '#ff6d1f', shape: 'square' } },
};

export const FALLBACK_THUMBNAIL: TemplateId = 'classic';

// The id whose sketch draws for a template: its own, or classic's for an id without one.
export function thumbnailIdFor(template: string): TemplateId {
  return Object.hasOwn(templateThumbnails, template) ? (template as TemplateId) : FALLBACK_THUMBNAIL;
}

// The resume photo: a one-inch portrait (5 by 7) or a circle, as the theme chooses.
import type { CSSProperties } from 'react';
import { el, toReact, type MarkupNode, type Style } from './markup';

export interface AvatarOptions {
  src: string;
  avatarStyle?: string;
  size: number;
  className?: string;
  style?: Style;
  wrapperClassName?: string;
  wrapperStyle?: Style;
}

// The preview form: every style other than the one-inch portrait is a circle.
export function avatarNode(options: AvatarOptions): MarkupNode {
  if (!options.src) return null;
  const oneInch = (options.avatarStyle ?? 'oneInch') === 'oneInch';
  const radius = oneInch ? '4px' : '9999px';
  const image = el('img', {
    className: `object-cover ${options.className ?? ''}`.trim(),
    style: {
      width: `${options.size}px`,
      height: `${oneInch ? Math.round(options.size * 1.4) : options.size}px`,
      borderRadius: radius,
      ...options.style,
    },
    attrs: { src: options.src, alt: '' },
  });
  if (!options.wrapperClassName && !options.wrapperStyle) return image;
  return el('div', { className: options.wrapperClassName, style: { borderRadius: radius, ...options.wrapperStyle } }, image);
}

export interface AvatarProps extends Omit<AvatarOptions, 'style' | 'wrapperStyle'> {
  style?: CSSProperties;
  wrapperStyle?: CSSProperties;
}

export function Avatar({ style, wrapperStyle, ...options }: AvatarProps) {
  return toReact(avatarNode({ ...options, style: style as Style, wrapperStyle: wrapperStyle as Style }));
}

// The printed form: a fixed square or circle; the print document's avatar rules then turn it
// into the style the user chose, as the preview shows it.
export function avatarHtmlNode(src: string, avatarStyle: string | undefined, size: number, extraStyle: Style = {}): MarkupNode {
  if (!src) return null;
  return el('img', {
    className: 'object-cover',
    style: {
      width: `${size}px`,
      height: `${size}px`,
      borderRadius: avatarStyle === 'circle' ? '50%' : '4px',
      objectFit: 'cover',
      flexShrink: '0',
      ...extraStyle,
    },
    attrs: { src, alt: '' },
  });
}

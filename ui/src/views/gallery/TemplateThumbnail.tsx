// Draws a template's sketch from its entry in the thumbnail table: a page of rounded bars and
// blocks on an A4-shaped grid, in a white rounded box the caller sizes. Gradients are made
// while this component renders, so their definitions are complete before the SVG is returned.
import { useId, type ReactNode } from 'react';
import { cn } from '../../lib/cn';
import { templateThumbnails, thumbnailIdFor, type Paint, type ThumbnailSketch } from './templateThumbnails';

const WIDTH = 60;
const HEIGHT = 85;
const TEXT_GREY = '#d4d4d8';
const LINE_WIDTHS = [1, 0.9, 0.72];

interface Painter {
  paint(value: Paint): string;
  defs: ReactNode[];
}

function painter(prefix: string): Painter {
  const defs: ReactNode[] = [];
  return {
    defs,
    paint(value) {
      if (typeof value === 'string') return value;
      const id = `${prefix}-g${defs.length}`;
      defs.push(
        <linearGradient key={id} id={id} x1="0" y1="0" x2="1" y2="0">
          <stop offset="0" stopColor={value[0]} />
          <stop offset="1" stopColor={value[1]} />
        </linearGradient>,
      );
      return `url(#${id})`;
    },
  };
}

function Bar({ x, y, width, height = 1.4, fill, opacity }: { x: number; y: number; width: number; height?: number; fill: string; opacity?: number }) {
  return <rect x={x} y={y} width={Math.max(width, 0)} height={height} rx={height / 2} fill={fill} opacity={opacity} />;
}

// Name, job title and a contact line; `ink` colours the name when a band holds it.
function Header({ sketch, x, width, y, ink }: { sketch: ThumbnailSketch; x: number; width: number; y: number; ink?: string }) {
  const centred = sketch.align === 'centre' && !ink;
  const nameColour = ink ?? sketch.name ?? '#3f3f46';
  const subColour = ink ?? '#a1a1aa';
  const parts: ReactNode[] = [];
  let textX = x;
  let top = y;
  if (sketch.avatar) {
    if (centred) {
      parts.push(<circle key="avatar" cx={x + width / 2} cy={y + 3.5} r={3.5} fill={sketch.avatar} />);
      top += 9;
    } else if (sketch.avatarRight || ink) {
      parts.push(<circle key="avatar" cx={x + width - 4} cy={y + 4} r={4} fill={sketch.avatar} opacity={ink ? 0.85 : 1} />);
    } else {
      parts.push(<circle key="avatar" cx={x + 3.5} cy={y + 3.8} r={3.5} fill={sketch.avatar} />);
      textX = x + 9;
    }
  }
  const nameWidth = Math.min(24, width * 0.6);
  const at = (w: number) => (centred ? x + (width - w) / 2 : textX);
  parts.push(<Bar key="name" x={at(nameWidth)} y={top} width={nameWidth} height={3.2} fill={nameColour} />);
  parts.push(<Bar key="job" x={at(nameWidth * 0.62)} y={top + 4.6} width={nameWidth * 0.62} height={1.6} fill={subColour} opacity={ink ? 0.75 : 1} />);
  parts.push(<Bar key="contact" x={at(nameWidth * 1.1)} y={top + 7.6} width={Math.min(nameWidth * 1.1, width - (textX - x))} height={1.1} fill={subColour} opacity={0.6} />);
  return <>{parts}</>;
}

function Heading({ sketch, x, y, width }: { sketch: ThumbnailSketch; x: number; y: number; width: number }) {
  const parts: ReactNode[] = [];
  if (sketch.pill) {
    parts.push(<rect key="pill" x={x} y={y - 0.4} width={17} height={3} rx={1.5} fill={sketch.heading} />);
    parts.push(<Bar key="title" x={x + 2} y={y + 0.5} width={11} height={1.2} fill="#ffffff" />);
    return <>{parts}</>;
  }
  let textX = x;
  const marker = sketch.marker;
  if (marker?.shape === 'bar') parts.push(<rect key="marker" x={x} y={y - 0.4} width={1} height={3} rx={0.4} fill={marker.colour} />);
  if (marker?.shape === 'dot') parts.push(<circle key="marker" cx={x + 1.1} cy={y + 1.1} r={1.1} fill={marker.colour} />);
  if (marker?.shape === 'square') parts.push(<rect key="marker" x={x} y={y} width={2.2} height={2.2} rx={0.4} fill={marker.colour} />);
  if (marker) textX += 3;
  parts.push(<Bar key="title" x={textX} y={y} width={Math.min(14, width * 0.5)} height={2.2} fill={sketch.heading} />);
  if (sketch.underline) parts.push(<rect key="underline" x={x} y={y + 3.3} width={width} height={0.4} fill={sketch.underline} />);
  return <>{parts}</>;
}

// Three sections of heading and text bars down the main area, as many as fit.
function Sections({ sketch, x, width, y }: { sketch: ThumbnailSketch; x: number; width: number; y: number }) {
  const grey = sketch.lines ?? TEXT_GREY;
  const sections: ReactNode[] = [];
  const height = 16;
  for (let index = 0; index < 4 && y + height < HEIGHT - 2; index += 1, y += height + 3) {
    const titleWidth = sketch.titleColumn ? 12 : width;
    const textX = sketch.titleColumn ? x + 14 : x;
    const textWidth = sketch.titleColumn ? width - 14 : width;
    const textTop = sketch.titleColumn ? y : y + 5.5;
    sections.push(
      <g key={index}>
        {sketch.cards && <rect x={x - 1.5} y={y - 1.5} width={width + 3} height={height + 1} rx={1.5} fill={sketch.cards} />}
        <Heading sketch={{ ...sketch, underline: sketch.titleColumn ? undefined : sketch.underline }} x={x} y={y} width={titleWidth} />
        {LINE_WIDTHS.map((share, line) => (
          <Bar key={line} x={textX} y={textTop + line * 3.2} width={textWidth * share} fill={grey} />
        ))}
      </g>,
    );
  }
  return <>{sections}</>;
}

function SideColumn({ column, fill, x, width }: { column: NonNullable<ThumbnailSketch['column']>; fill: string; x: number; width: number }) {
  const ink = column.ink ?? '#ffffff';
  const inner = x + 3;
  const innerWidth = width - 6;
  const blocks: ReactNode[] = [<rect key="ground" x={x} y={0} width={width} height={HEIGHT} fill={fill} />];
  blocks.push(<circle key="avatar" cx={x + width / 2} cy={10} r={5} fill={ink} opacity={0.35} />);
  blocks.push(<Bar key="name" x={inner} y={18} width={innerWidth * 0.85} height={2.6} fill={ink} />);
  for (let group = 0; group < 3; group += 1) {
    const top = 26 + group * 17;
    blocks.push(<Bar key={`h${group}`} x={inner} y={top} width={innerWidth * 0.55} height={1.8} fill={ink} opacity={0.9} />);
    for (let line = 0; line < 3; line += 1)
      blocks.push(<Bar key={`l${group}-${line}`} x={inner} y={top + 4 + line * 3} width={innerWidth * LINE_WIDTHS[line]} height={1.1} fill={ink} opacity={0.45} />);
  }
  return <>{blocks}</>;
}

function Grid({ colour }: { colour: string }) {
  const lines: ReactNode[] = [];
  for (let x = 6; x < WIDTH; x += 6) lines.push(<rect key={`x${x}`} x={x} y={0} width={0.25} height={HEIGHT} fill={colour} />);
  for (let y = 6; y < HEIGHT; y += 6) lines.push(<rect key={`y${y}`} x={0} y={y} width={WIDTH} height={0.25} fill={colour} />);
  return <>{lines}</>;
}

export function TemplateThumbnail({ template, className }: { template: string; className?: string }) {
  const id = thumbnailIdFor(template);
  const sketch = templateThumbnails[id];
  const gradients = painter(`thumb${useId().replace(/[^a-zA-Z0-9]/g, '')}`);
  const { band, column } = sketch;
  const columnWidth = column ? WIDTH * column.width : 0;
  const columnX = column?.side === 'right' ? WIDTH - columnWidth : 0;
  const mainX = column && column.side !== 'right' ? columnWidth + 4 : 5;
  const mainWidth = WIDTH - columnWidth - 9;
  const bandHoldsName = band !== undefined && band.height >= 12;
  let y = band ? band.height + 4 : 5;
  const body: ReactNode[] = [];
  if (band) body.push(<rect key="band" x={0} y={0} width={WIDTH} height={band.height} fill={gradients.paint(band.fill)} />);
  if (bandHoldsName) {
    body.push(<Header key="header" sketch={sketch} x={5} width={WIDTH - 10} y={band.height * 0.28} ink={band.ink ?? '#ffffff'} />);
  } else {
    body.push(<Header key="header" sketch={sketch} x={mainX} width={mainWidth} y={y} />);
    y += sketch.avatar && sketch.align === 'centre' ? 19 : 11;
  }
  if (sketch.rule) {
    body.push(<rect key="rule" x={bandHoldsName ? 0 : mainX} y={bandHoldsName ? band.height : y} width={bandHoldsName ? WIDTH : mainWidth} height={bandHoldsName ? 1 : 0.7} fill={gradients.paint(sketch.rule)} />);
    y += bandHoldsName ? 1 : 3;
  }
  body.push(<Sections key="sections" sketch={sketch} x={mainX} width={mainWidth} y={y} />);
  return (
    <div className={cn('overflow-hidden rounded-md bg-white', className)} data-thumbnail={id}>
      <svg viewBox={`0 0 ${WIDTH} ${HEIGHT}`} preserveAspectRatio="xMidYMin slice" className="block size-full" aria-hidden="true">
        <rect width={WIDTH} height={HEIGHT} fill={sketch.ground ?? '#ffffff'} />
        {sketch.grid && <Grid colour={sketch.grid} />}
        {column && <SideColumn column={column} fill={gradients.paint(column.fill)} x={columnX} width={columnWidth} />}
        {body}
        <defs>{gradients.defs}</defs>
      </svg>
    </div>
  );
}

// The line icons the templates draw beside contacts and section titles, as markup nodes so the
// preview and the printed page get the same inline SVG. Shapes come from the icon package;
// the two brand marks it no longer ships are drawn here.
import * as award from 'lucide-react/icons/award';
import * as briefcase from 'lucide-react/icons/briefcase';
import * as calendar from 'lucide-react/icons/calendar';
import * as clock from 'lucide-react/icons/clock';
import * as codeXml from 'lucide-react/icons/code-xml';
import * as flag from 'lucide-react/icons/flag';
import * as folderOpen from 'lucide-react/icons/folder-open';
import * as globe from 'lucide-react/icons/globe';
import * as graduationCap from 'lucide-react/icons/graduation-cap';
import * as heart from 'lucide-react/icons/heart';
import * as house from 'lucide-react/icons/house';
import * as languages from 'lucide-react/icons/languages';
import * as link from 'lucide-react/icons/link';
import * as mail from 'lucide-react/icons/mail';
import * as mapPin from 'lucide-react/icons/map-pin';
import * as messageCircle from 'lucide-react/icons/message-circle';
import * as phone from 'lucide-react/icons/phone';
import * as user from 'lucide-react/icons/user';
import * as users from 'lucide-react/icons/users';
import { el, type MarkupNode } from './markup';

type IconShape = [string, Record<string, string>][];

function shapeOf(module: unknown): IconShape {
  const data = (module as { __iconData?: { node?: IconShape } }).__iconData;
  return data?.node ?? [];
}

const linkedinShape: IconShape = [
  ['path', { d: 'M16 8a6 6 0 0 1 6 6v7h-4v-7a2 2 0 0 0-4 0v7h-4v-7a6 6 0 0 1 6-6z' }],
  ['rect', { width: '4', height: '12', x: '2', y: '9' }],
  ['circle', { cx: '4', cy: '4', r: '2' }],
];

const githubShape: IconShape = [
  ['path', { d: 'M15 22v-4a4.8 4.8 0 0 0-1-3.5c3 0 6-2 6-5.5.1-1.3-.3-2.5-1-3.5.3-1.2.3-2.4 0-3.5 0 0-1 0-3 1.5a13 13 0 0 0-8 0C6 2 5 2 5 2c-.3 1.2-.3 2.3 0 3.5A5.4 5.4 0 0 0 4 9c0 3.5 3 5.5 6 5.5-.4.5-.7 1-.8 1.7-.2.6-.3 1.2-.2 1.8v4' }],
  ['path', { d: 'M9 18c-4.5 2-5-2-7-2' }],
];

const shapes = {
  award: shapeOf(award),
  briefcase: shapeOf(briefcase),
  calendar: shapeOf(calendar),
  clock: shapeOf(clock),
  'code-xml': shapeOf(codeXml),
  flag: shapeOf(flag),
  'folder-open': shapeOf(folderOpen),
  github: githubShape,
  globe: shapeOf(globe),
  'graduation-cap': shapeOf(graduationCap),
  heart: shapeOf(heart),
  house: shapeOf(house),
  languages: shapeOf(languages),
  link: shapeOf(link),
  linkedin: linkedinShape,
  mail: shapeOf(mail),
  'map-pin': shapeOf(mapPin),
  'message-circle': shapeOf(messageCircle),
  phone: shapeOf(phone),
  user: shapeOf(user),
  users: shapeOf(users),
} satisfies Record<string, IconShape>;

export type IconName = keyof typeof shapes;

export function iconNode(name: IconName, size: number, color: string): MarkupNode {
  const parts = shapes[name].map(([tag, attributes]) => {
    const { key: _key, ...rest } = attributes;
    return el(tag, { attrs: rest });
  });
  return el(
    'svg',
    {
      style: { flexShrink: '0', color },
      attrs: {
        xmlns: 'http://www.w3.org/2000/svg',
        width: String(size),
        height: String(size),
        viewBox: '0 0 24 24',
        fill: 'none',
        stroke: 'currentColor',
        'stroke-width': '2',
        'stroke-linecap': 'round',
        'stroke-linejoin': 'round',
        'aria-hidden': 'true',
      },
    },
    ...parts,
  );
}

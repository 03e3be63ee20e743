// Registers the older pairs, the designs of the template ids that have no module, when the
// built-in templates are loaded.
import { olderArtistic } from './olderArtistic';
import { olderBlocks } from './olderBlocks';
import { olderBold } from './olderBold';
import { olderCoderNode } from './olderCoder';
import { olderGradient } from './olderGradient';
import { olderInfographic } from './olderInfographic';
import { olderMagazine } from './olderMagazine';
import { olderMaterial } from './olderMaterial';
import { olderMetro } from './olderMetro';
import { olderNeon } from './olderNeon';
import { olderNode, registerOlderPair, type OlderDesign } from './olderParts';
import { olderRetro } from './olderRetro';
import { olderStartup } from './olderStartup';
import { olderWatercolor } from './olderWatercolor';

const drawn = (design: OlderDesign) => [design.id, (...args: Parameters<typeof olderCoderNode>) => olderNode(design, ...args)] as const;

const pairs = [
  drawn(olderStartup),
  drawn(olderInfographic),
  drawn(olderBold),
  drawn(olderGradient),
  drawn(olderMetro),
  drawn(olderMaterial),
  ['coder', olderCoderNode] as const,
  drawn(olderBlocks),
  drawn(olderMagazine),
  drawn(olderArtistic),
  drawn(olderRetro),
  drawn(olderNeon),
  drawn(olderWatercolor),
];

for (const [id, draw] of pairs) registerOlderPair(id, draw);

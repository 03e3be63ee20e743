// Registers the older pairs, the designs of the template ids that have no module, when the
// built-in templates are loaded.
import type { RenderForm } from '../modules/defineModule';
import type { ResumeInput } from '../types';
import { olderArchitect } from './olderArchitect';
import { olderArtistic } from './olderArtistic';
import { olderBerlin } from './olderBerlin';
import { olderBlocks } from './olderBlocks';
import { olderBold } from './olderBold';
import { olderCard } from './olderCard';
import { olderCoderNode } from './olderCoder';
import { olderGradient } from './olderGradient';
import { olderInfographic } from './olderInfographic';
import { olderJapanese } from './olderJapanese';
import { olderLuxe } from './olderLuxe';
import { olderMagazine } from './olderMagazine';
import { olderMaterial } from './olderMaterial';
import { olderMetro } from './olderMetro';
import { olderMosaic } from './olderMosaic';
import { olderNeon } from './olderNeon';
import { olderNode, registerOlderPair, type OlderDesign } from './olderParts';
import { olderRetro } from './olderRetro';
import { olderRibbon } from './olderRibbon';
import { olderRose } from './olderRose';
import { olderStartup } from './olderStartup';
import { olderWatercolor } from './olderWatercolor';
import { olderZigzag } from './olderZigzag';

const drawn = (design: OlderDesign) => [design.id, (resume: ResumeInput, form: RenderForm) => olderNode(design, resume, form)] as const;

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
  drawn(olderJapanese),
  drawn(olderBerlin),
  drawn(olderLuxe),
  drawn(olderRose),
  drawn(olderArchitect),
  drawn(olderCard),
  drawn(olderZigzag),
  drawn(olderRibbon),
  drawn(olderMosaic),
];

for (const [id, draw] of pairs) registerOlderPair(id, draw);

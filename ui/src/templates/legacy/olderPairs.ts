// Registers the older pairs, the designs of the template ids that have no module, when the
// built-in templates are loaded.
import { olderBlocks } from './olderBlocks';
import { olderBold } from './olderBold';
import { olderCoderNode } from './olderCoder';
import { olderGradient } from './olderGradient';
import { olderInfographic } from './olderInfographic';
import { olderMaterial } from './olderMaterial';
import { olderMetro } from './olderMetro';
import { registerOlderDesign, registerOlderPair } from './olderParts';
import { olderStartup } from './olderStartup';

for (const design of [olderStartup, olderInfographic, olderBold, olderGradient, olderMetro, olderMaterial]) registerOlderDesign(design);
registerOlderPair('coder', olderCoderNode);
registerOlderDesign(olderBlocks);

// Registers the older pairs, the designs of the template ids that have no module, when the
// built-in templates are loaded.
import { olderBold } from './olderBold';
import { olderGradient } from './olderGradient';
import { olderInfographic } from './olderInfographic';
import { registerOlderDesign } from './olderParts';
import { olderStartup } from './olderStartup';

for (const design of [olderStartup, olderInfographic, olderBold, olderGradient]) registerOlderDesign(design);

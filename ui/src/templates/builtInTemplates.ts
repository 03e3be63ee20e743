// Registers every template design at once, in registration order, and the older classic pair
// that draws unknown ids: for tests and harness pages. The interface loads designs on demand.
import { layoutTemplateModules } from './engine/members';
import { registerOlderClassic } from './legacy/olderClassic';
import './legacy/olderPairs';
import { classicTemplate } from './modules/classic';
import './modules/handBuiltModules';
import { modernTemplate } from './modules/modern';
import { registerTemplateModule } from './registry';
import { markAllTemplatesLoaded } from './templateLoading';

for (const module of [classicTemplate, modernTemplate, ...layoutTemplateModules]) registerTemplateModule(module);
registerOlderClassic();
markAllTemplatesLoaded();

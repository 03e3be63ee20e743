// Registers the template modules that are built, in registration order, and the older classic
// pair that draws unknown ids.
import { layoutTemplateModules } from './engine/members';
import { registerOlderClassic } from './legacy/olderClassic';
import './legacy/olderPairs';
import { classicTemplate } from './modules/classic';
import './modules/handBuiltModules';
import { modernTemplate } from './modules/modern';
import { registerTemplateModule } from './registry';

for (const module of [classicTemplate, modernTemplate, ...layoutTemplateModules]) registerTemplateModule(module);
registerOlderClassic();

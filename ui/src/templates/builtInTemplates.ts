// Registers the template modules that are built, in picker registration order.
import { layoutTemplateModules } from './engine/members';
import { classicTemplate } from './modules/classic';
import { modernTemplate } from './modules/modern';
import { registerTemplateModule } from './registry';

for (const module of [classicTemplate, modernTemplate, ...layoutTemplateModules]) registerTemplateModule(module);

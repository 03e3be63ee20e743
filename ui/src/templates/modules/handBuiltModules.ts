// Registers the hand-built template members.
import { registerTemplateModule } from '../registry';
import { academicTemplate } from './academic';
import { atsTemplate } from './ats';
import { creativeTemplate } from './creative';
import { designerTemplate } from './designer';
import { developerTemplate } from './developer';
import { elegantTemplate } from './elegant';
import { executiveTemplate } from './executive';
import { formalTemplate } from './formal';
import { minimalTemplate } from './minimal';
import { professionalTemplate } from './professional';
import { sidebarTemplate } from './sidebar';
import { twoColumnTemplate } from './twoColumn';

const members = [
  minimalTemplate, professionalTemplate, twoColumnTemplate, creativeTemplate, atsTemplate, academicTemplate, elegantTemplate, executiveTemplate, developerTemplate, designerTemplate, formalTemplate, sidebarTemplate,
];

for (const module of members) registerTemplateModule(module);

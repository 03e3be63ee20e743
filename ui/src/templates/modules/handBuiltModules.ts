// Registers the hand-built template members.
import { registerTemplateModule } from '../registry';
import { academicTemplate } from './academic';
import { atsTemplate } from './ats';
import { cleanTemplate } from './clean';
import { compactTemplate } from './compact';
import { consultantTemplate } from './consultant';
import { corporateTemplate } from './corporate';
import { creativeTemplate } from './creative';
import { designerTemplate } from './designer';
import { developerTemplate } from './developer';
import { elegantTemplate } from './elegant';
import { engineerTemplate } from './engineer';
import { euroTemplate } from './euro';
import { executiveTemplate } from './executive';
import { financeTemplate } from './finance';
import { formalTemplate } from './formal';
import { legalTemplate } from './legal';
import { medicalTemplate } from './medical';
import { minimalTemplate } from './minimal';
import { modernMinimalTemplate } from './modernMinimal';
import { nordicTemplate } from './nordic';
import { professionalTemplate } from './professional';
import { recruitTemplate } from './recruit';
import { scientistTemplate } from './scientist';
import { sidebarTemplate } from './sidebar';
import { swissTemplate } from './swiss';
import { teacherTemplate } from './teacher';
import { timelineTemplate } from './timeline';
import { twoColumnTemplate } from './twoColumn';

const members = [
  minimalTemplate,
  professionalTemplate,
  twoColumnTemplate,
  creativeTemplate,
  atsTemplate,
  academicTemplate,
  elegantTemplate,
  executiveTemplate,
  developerTemplate,
  designerTemplate,
  formalTemplate,
  compactTemplate,
  euroTemplate,
  cleanTemplate,
  timelineTemplate,
  nordicTemplate,
  corporateTemplate,
  consultantTemplate,
  financeTemplate,
  medicalTemplate,
  swissTemplate,
  legalTemplate,
  teacherTemplate,
  scientistTemplate,
  engineerTemplate,
  sidebarTemplate,
  modernMinimalTemplate,
  recruitTemplate,
];

for (const module of members) registerTemplateModule(module);

// The sidebar template: the two-column design with a blue side column and blue main headings
// over a lighter blue rule.
import { defineTemplateModule } from './defineModule';
import { sideColumnNode } from './twoColumn';

export const sidebarTemplate = defineTemplateModule(
  'sidebar',
  'Sidebar',
  sideColumnNode({ sideBackground: '#1e40af', headingColor: '#1e40af', headingBorderColor: '#3b82f6', linksBeforeEmail: true }),
);

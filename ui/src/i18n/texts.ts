// Every text of the interface at once: what tests render with, and what the start texts with
// every screen's texts loaded on top add up to.
import i18next, { type i18n } from 'i18next';
import { editorTexts } from './editorTexts';
import { jobsRadarTexts } from './jobsRadarTexts';
import { startResources } from './pageTexts';
import { createTextInstance, withScreenTexts } from './textInstance';

export const interfaceResources = withScreenTexts(startResources, [editorTexts, jobsRadarTexts]);

export function initInterfaceTexts(): i18n {
  return createTextInstance(interfaceResources, i18next);
}

// The job radar's texts: search, preview and posting detail, loaded with the jobs page.
import { jobsRadarGroupsEn } from './jobsRadar.en';
import { jobsRadarGroupsZh } from './jobsRadar.zh';
import type { ScreenTexts } from './textInstance';

export const jobsRadarTexts: ScreenTexts = {
  zh: [jobsRadarGroupsZh],
  en: [jobsRadarGroupsEn],
};

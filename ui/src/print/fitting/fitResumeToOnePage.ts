// The one-page fitting: the measured spacing first, then gentler spacing and the steps towards
// the compact theme, then the compact theme, then trimmed content, each variant printed at most
// once, until a print is exactly one A4 page. A variant the hidden frame measures as clearly
// overflowing is passed over without a print; trimming cuts only the columns that overflow and
// puts back what still has room.

import type { Resume } from '../../records/document';
import type { FitOptions } from '../budget/applyPageBudget';
import { jobKeywords, sameJson } from '../budget/relevance';
import { fitByMeasurement } from './fitByMeasurement';
import { ruledOutByMeasurement } from './candidateScreen';
import { compactionLadder } from './compactionLadder';
import { applyFitResult, toFitInput, type FitResult } from './fitInput';
import { compactTheme, scaleTheme, SMALLEST_SPACING_FACTOR, withSideMarginsOf } from './fitTheme';
import { isChineseLanguage, printSinglePage, type PrintedPage } from './printSinglePage';
import { trimmedContents } from './trimmedContents';

export function overflowError(resume: Resume, lockedIndices: Iterable<number> = []): Error {
  const locked = [...new Set(lockedIndices)]
    .sort((first, second) => first - second)
    .map((position) => resume.sections[position]?.title)
    .filter((title): title is string => typeof title === 'string' && title !== '');
  if (isChineseLanguage(resume.language)) {
    const unlock = locked.length > 0 ? `，或取消锁定：${locked.join('、')}` : '';
    return new Error(`当前内容在可读排版下仍超出一页。请精简最长的区块${unlock}。`);
  }
  const unlock = locked.length > 0 ? ` or unlock ${locked.join(', ')}` : '';
  return new Error(`This resume still exceeds one readable page. Shorten the longest sections${unlock}.`);
}

const GENTLER_SPACING_STEPS = [0.94, 0.88];

export function defaultFitOptions(resume: Resume, options: FitOptions): FitOptions {
  return { keywords: jobKeywords({ title: resume.targetJobTitle }), ...options };
}

function variantKey(variant: FitResult): string {
  return JSON.stringify({ theme: variant.theme, sections: variant.sections });
}

// `signal` ends the fitting before its next measurement or print.
export async function fitResumeToOnePage(resume: Resume, options: FitOptions = {}, asIsTried = false, signal?: AbortSignal): Promise<PrintedPage> {
  const input = toFitInput(resume);
  const fitOptions = defaultFitOptions(resume, options);
  const measured = await fitByMeasurement(input, fitOptions, signal);
  signal?.throwIfAborted();
  const compact = compactTheme(input.theme, input.template);
  const tried = new Set<string>();
  if (asIsTried) tried.add(variantKey({ theme: resume.themeConfig, sections: input.sections }));

  const tryVariant = async (variant: FitResult, screened = false): Promise<PrintedPage | null> => {
    signal?.throwIfAborted();
    const key = variantKey(variant);
    if (tried.has(key)) return null;
    tried.add(key);
    if (!screened && (await ruledOutByMeasurement(input, variant))) return null;
    return printSinglePage(applyFitResult(resume, variant), signal);
  };

  const measuredTrimmed = !sameJson(measured.sections, input.sections);
  if (!measuredTrimmed) {
    const page = await tryVariant(measured);
    if (page) return page;
  }
  // A page the measuring frame judged full often prints a few lines over: gentler spacing and
  // then the steps towards the compact theme come first, since the compact theme would leave
  // such a page squeezed with room to spare. None of them narrows the side margins, which buy
  // next to no height. They start from the spacing measured for the whole content: the
  // tightest readable one when only a trimmed content fitted.
  const whole = measuredTrimmed ? scaleTheme(input.theme, input.template, SMALLEST_SPACING_FACTOR) : measured.theme;
  for (const factor of GENTLER_SPACING_STEPS) {
    const theme = withSideMarginsOf(scaleTheme(whole, input.template, factor), whole);
    const page = await tryVariant({ theme, sections: input.sections });
    if (page) return page;
  }
  for (const theme of await compactionLadder(input, whole)) {
    const page = await tryVariant({ theme, sections: input.sections });
    if (page) return page;
  }
  const compactPage = await tryVariant({ theme: compact, sections: input.sections });
  if (compactPage) return compactPage;
  if (measuredTrimmed) {
    const page = await tryVariant(measured);
    if (page) return page;
  }
  for await (const trimmed of trimmedContents(input, fitOptions, compact)) {
    const page = await tryVariant({ theme: compact, sections: trimmed.sections }, trimmed.measured);
    if (page) return page;
  }
  throw overflowError(resume, fitOptions.lockedIndices ?? []);
}

export async function printResumeOnOnePage(resume: Resume, options: FitOptions = {}, signal?: AbortSignal): Promise<PrintedPage> {
  const asIs = await printSinglePage(resume, signal);
  if (asIs) return asIs;
  return fitResumeToOnePage(resume, options, true, signal);
}

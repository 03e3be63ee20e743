// Accepts a generated resume only when its print is a full, readable A4 page holding every
// required fact. Content sets (the document's own, the generator's richer alternatives, their
// budget trims) and themes (measured, compact, in between, larger type) are printed one at a
// time, each pair at most once, until the judge accepts one. Budget trims cut only the columns
// that overflow and are filled back, as the one-page print's. A pair the hidden frame measures
// as clearly overflowing is judged an overflow without a print, and so is a pair measured as
// clearly short whose content already printed as short.

import type { ThemeConfig } from '../../records/document';
import { marginKeepingTemplates } from '../../templates/ids';
import { renderRichText } from '../../templates/richText';
import type { FitSection } from '../budget/applyPageBudget';
import { jobKeywords } from '../budget/relevance';
import { CLEAR_OVERFLOW_PX, clearlyOverflows, measuredRoom } from '../fitting/candidateScreen';
import { openVariantMeasurer } from '../fitting/variantMeasurer';
import { buildFitProbeResume } from '../fitting/fitInput';
import { compactTheme, parseThemeJson } from '../fitting/fitTheme';
import { A4PaperError, printSinglePage } from '../fitting/printSinglePage';
import { findSpacingScale } from '../fitting/spacingSearch';
import { trimmedContents } from '../fitting/trimmedContents';
import { A4_PAGE_PX } from '../pageReading/pageGeometry';
import { alternativeContentSet, enlargedFontScales, midpointTheme } from './candidates';
import { fitFailureError, type FitFailureKind } from './fitFailure';
import type { GeneratedDocumentInput } from './generatedDocument';
import { createPrintJudge, FILL_RATIO, type PrintVerdict } from './printJudge';

export interface GeneratedFitOptions {
  keywords?: readonly string[];
  lockedIndices?: ReadonlySet<number> | readonly number[];
  // The model wrote content the candidate did not supply.
  aiAuthored?: boolean;
}

const MIDPOINT_STEPS = 3;
const FAILURE_PRECEDENCE: (FitFailureKind & PrintVerdict)[] = ['short', 'missing', 'unreadable', 'overflow'];

// The judge wants the body to reach 90 % of the printable height below the top margin. Content
// that the frame measures ending more than a tenth of the whole page, plus the clear margin,
// above the end of the printable height stops short of that line whatever the margins are.
function clearlyShort(room: number | null): boolean {
  return room !== null && room > A4_PAGE_PX.height * (1 - FILL_RATIO) + CLEAR_OVERFLOW_PX;
}

interface Judged {
  verdict: PrintVerdict;
  theme: ThemeConfig;
}

export async function fitGeneratedResume(
  documentInput: GeneratedDocumentInput,
  options: GeneratedFitOptions = {},
  alternatives: readonly (readonly FitSection[])[] = [],
  requiredTexts: readonly string[] = [],
  signal?: AbortSignal,
): Promise<GeneratedDocumentInput> {
  const document: GeneratedDocumentInput = {
    ...documentInput,
    template: documentInput.template || 'classic',
    language: documentInput.language || 'zh',
  };
  const { template, language } = document;
  const startTheme = parseThemeJson(document.themeJson);
  const keywords = options.keywords ?? jobKeywords({ title: document.targetJobTitle });
  const lockedIndices = [...(options.lockedIndices ?? [])];
  const aiAuthored = options.aiAuthored ?? false;
  const judge = createPrintJudge(document, requiredTexts, { renderRichText, marginKeepingTemplates });

  const verdicts = new Map<string, PrintVerdict>();
  const seen = new Set<PrintVerdict>();
  // Content sets that printed readable, with every required fact, and short. The same content
  // measured clearly short under another theme prints the same text, still short of the fill line.
  const printedShort = new Set<string>();

  const printVerdict = async (sections: FitSection[], theme: ThemeConfig): Promise<PrintVerdict> => {
    signal?.throwIfAborted();
    const ordered = [...sections].sort((first, second) => (first.sortOrder ?? 0) - (second.sortOrder ?? 0));
    const content = JSON.stringify(ordered);
    const room = await measuredRoom({ theme, template, title: document.title, language, sections: ordered }, { theme, sections: ordered });
    if (clearlyOverflows(room)) return 'overflow';
    if (printedShort.has(content) && clearlyShort(room)) return 'short';
    const probe = buildFitProbeResume({ title: document.title, template, language, sections: ordered }, theme, document);
    try {
      const printed = await printSinglePage(probe, signal);
      if (!printed) return 'overflow';
      try {
        const [size, layout] = await Promise.all([printed.document.pageSize(0), printed.document.pageTextLayout(0)]);
        const verdict = judge(layout, theme, size.height);
        if (verdict === 'short') printedShort.add(content);
        return verdict;
      } finally {
        printed.document.close();
      }
    } catch (error) {
      if (error instanceof A4PaperError || signal?.aborted) throw error;
      return 'unreadable';
    } finally {
      signal?.throwIfAborted();
    }
  };

  const judgeCandidate = async (sections: FitSection[], theme: ThemeConfig, remembered = true): Promise<PrintVerdict> => {
    const key = JSON.stringify([sections, theme]);
    let verdict = verdicts.get(key);
    if (verdict === undefined) {
      verdict = await printVerdict(sections, theme);
      verdicts.set(key, verdict);
    }
    if (remembered && verdict !== 'accepted') seen.add(verdict);
    return verdict;
  };

  const measuredTheme = async (sections: FitSection[], theme: ThemeConfig): Promise<ThemeConfig> => {
    const measurer = await openVariantMeasurer({ theme, template, title: document.title, language, sections }, sections, theme).catch(() => null);
    if (!measurer) return theme;
    try {
      return findSpacingScale(theme, template, measurer.measure).theme;
    } catch {
      return theme;
    } finally {
      measurer.dispose();
    }
  };

  const fitContentSet = async (sections: FitSection[], start: ThemeConfig): Promise<Judged> => {
    const measured = await measuredTheme(sections, start);
    const verdict = await judgeCandidate(sections, measured);
    if (verdict !== 'overflow') return { verdict, theme: measured };
    const compact = compactTheme(start, template);
    const compactVerdict = await judgeCandidate(sections, compact);
    if (compactVerdict === 'short') {
      // The right spacing lies between the compact page that is short and the measured one that overflows.
      let compactSide = compact;
      let measuredSide = measured;
      for (let step = 0; step < MIDPOINT_STEPS; step += 1) {
        const middle = midpointTheme(compactSide, measuredSide);
        const middleVerdict = await judgeCandidate(sections, middle);
        if (middleVerdict === 'accepted') return { verdict: middleVerdict, theme: middle };
        if (middleVerdict === 'overflow') measuredSide = middle;
        else if (middleVerdict === 'short') compactSide = middle;
        else break;
      }
    }
    return { verdict: compactVerdict, theme: compact };
  };

  const accepted = (sections: FitSection[], theme: ThemeConfig): GeneratedDocumentInput => ({
    ...document,
    themeJson: JSON.stringify(theme),
    sections,
  });

  const triedSets = new Set<string>();
  const overflowSets: FitSection[][] = [];
  const shortSets: FitSection[][] = [];
  const trySet = async (sections: FitSection[]): Promise<GeneratedDocumentInput | null> => {
    const key = JSON.stringify(sections);
    if (triedSets.has(key)) return null;
    triedSets.add(key);
    const result = await fitContentSet(sections, startTheme);
    if (result.verdict === 'accepted') return accepted(sections, result.theme);
    if (result.verdict === 'overflow') overflowSets.push(sections);
    if (result.verdict === 'short') shortSets.push(sections);
    return null;
  };

  const offered = [document.sections, ...alternatives.map((alternative) => alternativeContentSet(document.sections, alternative, lockedIndices))];
  for (const sections of offered) {
    if (!sections) continue;
    const result = await trySet(sections);
    if (result) return result;
  }

  // Trimmed as the one-page print trims: only the columns that overflow, each fitting step
  // filled back, measured under the compact theme the search ends with.
  const budget = { keywords, lockedIndices, requiredText: requiredTexts };
  const compact = compactTheme(startTheme, template);
  for (const sections of [...overflowSets].reverse()) {
    for await (const trimmed of trimmedContents({ theme: startTheme, template, title: document.title, language, sections }, budget, compact)) {
      const result = await trySet(trimmed.sections);
      if (result) return result;
    }
  }

  const fontScales = enlargedFontScales(startTheme);
  for (const sections of [...shortSets].reverse()) {
    for (const fontScale of fontScales) {
      const result = await fitContentSet(sections, { ...startTheme, fontScale });
      if (result.verdict === 'accepted') return accepted(sections, result.theme);
    }
  }

  if (aiAuthored && seen.has('overflow')) {
    const locked = new Set(lockedIndices);
    const fixed = document.sections.filter((section, position) => locked.has(position) && section.visible !== false);
    if ((await judgeCandidate(fixed, compact, false)) === 'overflow') {
      throw fitFailureError('fixed-overflow', language, aiAuthored);
    }
  }
  const kind = FAILURE_PRECEDENCE.find((candidate) => seen.has(candidate)) ?? 'unreadable';
  throw fitFailureError(kind, language, aiAuthored);
}

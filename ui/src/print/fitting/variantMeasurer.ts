// The hidden frame opened on content variants: their print documents, as they would print, laid
// out for measuring under one theme after another.

import type { ThemeConfig } from '../../records/document';
import type { FitSection } from '../budget/applyPageBudget';
import { buildPrintBody, buildPrintDocument } from '../document/buildPrintDocument';
import { buildFitProbeResume, type FitInput } from './fitInput';
import { addPrintLayoutStyle } from './layoutStyles';
import { createPageMeasurer, type PageMeasurer } from './pageMeasurer';

export async function printedDocumentHtml(input: Pick<FitInput, 'title' | 'template' | 'language'>, sections: FitSection[], theme: ThemeConfig): Promise<string> {
  return addPrintLayoutStyle(await buildPrintDocument(buildFitProbeResume({ ...input, sections }, theme), true));
}

export async function openVariantMeasurer(input: FitInput, sections: FitSection[], theme: ThemeConfig = input.theme): Promise<PageMeasurer | null> {
  return createPageMeasurer(await printedDocumentHtml(input, sections, theme), input.template);
}

// One frame for the many variants a fitting measures. The print documents of two contents
// under one theme differ only in the resume's markup, so the frame is opened once and each
// further variant only takes the markup's place: a new frame would parse the style sheets and
// load the fonts again for every variant.
export interface VariantFrame {
  // Shows `sections` and reads the frame with `reading` while they are shown, one variant at a
  // time; null when the variant cannot be measured.
  read<T>(sections: FitSection[], reading: (measurer: PageMeasurer) => T): Promise<T | null>;
  dispose(): void;
}

export function openVariantFrame(input: FitInput, theme: ThemeConfig): VariantFrame {
  let open: PageMeasurer | null = null;
  let disposed = false;
  let turn: Promise<unknown> = Promise.resolve();
  const close = () => {
    open?.dispose();
    open = null;
  };
  const show = async (sections: FitSection[]): Promise<PageMeasurer | null> => {
    if (open) {
      const body = await buildPrintBody(buildFitProbeResume({ ...input, sections }, theme));
      if (open && (await open.showContent(body))) return open;
      close();
    }
    open = await openVariantMeasurer(input, sections, theme);
    return open;
  };
  return {
    read(sections, reading) {
      const result = turn.then(async () => {
        if (disposed) return null;
        const measurer = await show(sections).catch(() => null);
        if (disposed) close();
        if (disposed || !measurer) return null;
        try {
          return reading(measurer);
        } catch {
          return null;
        }
      });
      turn = result.catch(() => null);
      return result;
    },
    dispose() {
      disposed = true;
      close();
    },
  };
}

// What the import pipeline reports while it works, and how far along that is.
import type { AiStreamEvent } from '../desktop/aiStream';

export const IMPORT_STAGES = ['validating', 'extracting', 'rendering', 'parsing', 'saving'] as const;
export type ImportStage = (typeof IMPORT_STAGES)[number];

export interface ImportProgress {
  stage: ImportStage;
  completed: number;
  total: number;
  fileName: string;
  event?: AiStreamEvent;
}

const STAGE_RANGES: Record<ImportStage, [start: number, end: number]> = {
  validating: [0, 12],
  extracting: [12, 44],
  rendering: [44, 72],
  parsing: [72, 90],
  saving: [90, 100],
};

export function importProgressPercent(progress: ImportProgress | null | undefined): number {
  if (!progress) return 0;
  const [start, end] = STAGE_RANGES[progress.stage];
  const total = progress.total > 0 ? progress.total : 1;
  const fraction = Math.min(1, Math.max(0, progress.completed / total));
  return Math.round(start + (end - start) * fraction);
}

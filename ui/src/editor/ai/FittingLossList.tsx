// What a one-page fitting would remove or shorten, line by line, with the two ways on: apply the
// fitted resume, or apply the changes and leave the rest of the resume as the user wrote it.
import { useTranslation } from 'react-i18next';
import { primaryButtonClass, secondaryButtonClass } from './AiDialogShell';
import type { FittingChoice } from './applySuggestions';
import type { FittingLoss } from './fittingLosses';

export function FittingLossList({ losses, onChoose }: { losses: readonly FittingLoss[]; onChoose(choice: FittingChoice): void }) {
  const { t } = useTranslation();
  return (
    <div className="grid gap-2 rounded-lg border border-amber-300 p-2" data-testid="fitting-losses">
      <p className="text-xs font-medium">{t('editorAi.fitLosses.intro')}</p>
      <ul className="grid gap-1 text-xs">
        {losses.map((loss, index) => (
          <li key={index} data-testid="fitting-loss" data-kind={loss.kind}>
            <span className="font-medium">{[loss.section, loss.entry].filter(Boolean).join(' · ')}</span>
            {loss.kind === 'entry' && <span>：{t('editorAi.fitLosses.entry')}</span>}
            {loss.kind === 'line' && (
              <span>
                ：{t('editorAi.fitLosses.line')} <span className="line-through">{loss.line}</span>
              </span>
            )}
            {loss.kind === 'shortened' && (
              <span>
                ：<span className="line-through">{loss.line}</span> → {loss.shortenedTo}
              </span>
            )}
          </li>
        ))}
      </ul>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={primaryButtonClass} onClick={() => onChoose('fitted')} data-testid="fitting-accept">
          {t('editorAi.fitLosses.accept')}
        </button>
        <button type="button" className={secondaryButtonClass} onClick={() => onChoose('unfitted')} data-testid="fitting-keep">
          {t('editorAi.fitLosses.keep')}
        </button>
      </div>
    </div>
  );
}

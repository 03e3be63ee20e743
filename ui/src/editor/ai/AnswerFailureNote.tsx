// What an analysis dialog shows for an answer it could not read: the failure in the user's
// words and, when the model wrote any, its prose as written. The dialog's start button offers
// the retry.
import { useTranslation } from 'react-i18next';
import { answerFailureKey, type AnswerFailure } from '../../ai/modelAnswer';

export function AnswerFailureNote({ failure, prose, proseLabel }: { failure: AnswerFailure; prose: string; proseLabel?: string }) {
  const { t } = useTranslation();
  return (
    <div className="grid gap-1" data-testid="answer-failure" data-failure={failure}>
      <p role="alert" className="text-red-600">
        {t(answerFailureKey(failure))}
      </p>
      {prose && proseLabel && <p className="text-xs text-zinc-500">{proseLabel}</p>}
      {prose && <p className="whitespace-pre-wrap">{prose}</p>}
    </div>
  );
}

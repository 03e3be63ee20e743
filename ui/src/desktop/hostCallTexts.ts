// Failure texts the host-call layer words itself, in the interface language of the moment: they
// are read when the failure happens, outside any view.
import i18next from 'i18next';

export const modelNoStructuredBodyText = (): string => i18next.t('hostCalls.modelNoStructuredBody');
export const platformRequestFailedText = (): string => i18next.t('hostCalls.platformRequestFailed');

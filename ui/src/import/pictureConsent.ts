// Masking replaces personal details in the text sent to a model; pictures and scanned pages
// cannot be masked. With masking on, the user decides before they leave unmasked.
import { getWorkspaceSettingsSnapshot } from '../desktop/client';
import { ImportCancelledError } from './importErrors';

export type UnmaskedPictureConsent = () => Promise<boolean>;

async function maskingEnabled(): Promise<boolean> {
  const settings = await getWorkspaceSettingsSnapshot();
  return settings?.privacy?.maskEnabled === true;
}

// Goes on when masking is off or the user agrees; otherwise the import stops unsent. Without a
// way to ask, pictures are not sent.
export async function ensurePicturesMaySend(consent: UnmaskedPictureConsent | undefined): Promise<void> {
  if (!(await maskingEnabled())) return;
  if (!consent || !(await consent())) throw new ImportCancelledError();
}

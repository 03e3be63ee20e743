// Reading a search result's posting text for the preview. Nothing is stored: adding the result
// reads it again. Every failure becomes the preview's message, worded by the engine or host so
// the user learns why (a refused address, a page too large, a time-out, a missing page).
import { errorText } from '../../../lib/errorText';
import { fetchPostingFromLink, type LinkReadResult } from '../../linkReader';
import type { ViewMessage } from './viewMessage';

export interface PreviewReading {
  text: string;
  // The platform's page fetch supplied the text, not the site itself.
  fetchedBySearch: boolean;
  message: ViewMessage | null;
}

export async function readPreviewText(url: string | undefined, read: (url: string) => Promise<LinkReadResult> = fetchPostingFromLink): Promise<PreviewReading> {
  if (!url || url.trim() === '') return { text: '', fetchedBySearch: false, message: { key: 'jobs.preview.noUrl' } };
  let result: LinkReadResult;
  try {
    result = await read(url);
  } catch (failure) {
    return { text: '', fetchedBySearch: false, message: { text: errorText(failure) } };
  }
  const text = 'text' in result ? result.text.trim() : '';
  if (text !== '') return { text, fetchedBySearch: 'fetchedBySearch' in result && result.fetchedBySearch, message: null };
  if (result.verdict.kind !== 'fetchable') {
    return { text: '', fetchedBySearch: false, message: { key: 'loginUrl' in result && result.loginUrl ? 'jobs.preview.needLogin' : 'jobs.preview.fetchBlocked' } };
  }
  return { text: '', fetchedBySearch: false, message: { key: 'jobs.preview.emptyText' } };
}

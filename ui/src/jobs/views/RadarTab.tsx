import type { JobPosting } from '../records';
import type { EngineResume } from '../resume';
import type { ResumeDigest } from '../resumeEvidence';
import { NotBuiltView } from '../../views/NotBuiltView';

// What the jobs page shares with its Radar tab. The Radar's own state (form, results, filters,
// added ids, the open preview) lives in a store of its own, so it survives tab switches and the
// preview page; the page mounts the tab as <RadarTab {...props} /> and, while
// `onPreviewChange(true)` holds, shows only the tab (the preview replaces the tab view).
export interface RadarTabProps {
  // The postings loaded on the page; a result whose id is among them counts as in the library.
  library: JobPosting[];
  // The career profile as a resume, used to score fit; null without one.
  profile: EngineResume | null;
  // The profile's candidate digest; keyword suggestions show once it is set.
  digest: ResumeDigest | null;
  // Reloads the library with the page's filters and gives the new items.
  reloadLibrary: () => Promise<JobPosting[]>;
  // Opens a library posting's detail view (the page reloads first).
  openLibraryPosting: (id: string) => void;
  // Tells the page whether the search-result preview is showing.
  onPreviewChange?: (open: boolean) => void;
}

export function RadarTab(_props: RadarTabProps) {
  return <NotBuiltView name="jobs radar" />;
}

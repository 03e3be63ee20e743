import { NotBuiltView } from '../../views/NotBuiltView';

// The postings search tab; its own engineer replaces this placeholder.
export function RadarTab() {
  return <NotBuiltView name="jobs radar" />;
}

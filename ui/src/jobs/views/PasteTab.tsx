import { NotBuiltView } from '../../views/NotBuiltView';

// The pasted-posting tab; its own engineer replaces this placeholder.
export function PasteTab() {
  return <NotBuiltView name="jobs paste" />;
}

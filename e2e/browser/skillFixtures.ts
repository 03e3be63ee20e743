// A skill record as the host stores one the user imported from a package.
export const imported = (id: string, name: string) => ({
  id,
  name,
  description: 'Practice interviews',
  version: '1.0.0',
  author: 'Ana',
  source: 'imported',
  icon: null,
  tags: [],
  capabilities: [{ id: 'default', name, description: 'd', matchOn: { scenarios: [], categories: [], keywords: [] }, prompt: 'Coach.', outputFormat: 'stream', requiresTools: [] }],
  references: [{ key: 'tips', label: 'Tips', filename: 'references/Tips.md', content: 'Smile.' }],
  requiredContext: [],
  variables: [],
  enabled: true,
  createdAtEpochMs: 0,
  updatedAtEpochMs: 0,
});

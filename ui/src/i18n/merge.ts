// Combines the grouped table and the flat table of one language into one resource.
export type TextTable = { [key: string]: string | TextTable };

function isGroup(value: unknown): value is TextTable {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// A group on both sides merges; a group never gives way to a plain text; anything else is
// replaced or added by the incoming side. Neither argument is changed.
export function mergeTextTables(base: TextTable, incoming: TextTable): TextTable {
  const result: TextTable = { ...base };
  for (const [key, value] of Object.entries(incoming)) {
    const existing = result[key];
    if (isGroup(existing) && isGroup(value)) {
      result[key] = mergeTextTables(existing, value);
    } else if (isGroup(existing)) {
      continue;
    } else {
      result[key] = isGroup(value) ? mergeTextTables({}, value) : value;
    }
  }
  return result;
}

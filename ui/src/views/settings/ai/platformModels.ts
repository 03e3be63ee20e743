// The platform's model list as the picker reads it, and what the picker's field shows.

export interface PlatformModel {
  alias: string;
  label: string;
  maxOutputTokens: number | null;
}

// Entries without an alias cannot be chosen and are left out; a missing label shows the alias.
export function toPlatformModels(items: unknown[]): PlatformModel[] {
  return items.flatMap((item) => {
    if (item === null || typeof item !== 'object') return [];
    const record = item as Record<string, unknown>;
    if (typeof record.alias !== 'string' || record.alias === '') return [];
    return [
      {
        alias: record.alias,
        label: typeof record.label === 'string' && record.label !== '' ? record.label : record.alias,
        maxOutputTokens: typeof record.maxOutputTokens === 'number' ? record.maxOutputTokens : null,
      },
    ];
  });
}

// The listed model's label, else the stored alias itself, else null for the automatic choice.
export function choiceLabel(choice: string, models: PlatformModel[]): string | null {
  if (!choice) return null;
  return models.find((model) => model.alias === choice)?.label ?? choice;
}

// Lenient schemas for model answers: each maps the key names models tend to use instead and
// puts defaults in place of wrong-typed fields, so applying one to any JSON value succeeds.
import { isRecord } from './text';

export interface ModelSchema<T> {
  parse(value: unknown): T;
}

// The first alias that is present and not null fills a field that is absent.
export function withAliases(value: Record<string, unknown>, aliases: Record<string, string[]>): Record<string, unknown> {
  const result = { ...value };
  for (const [field, names] of Object.entries(aliases)) {
    if (result[field] !== undefined) continue;
    const alias = names.find((name) => value[name] !== undefined && value[name] !== null);
    if (alias) result[field] = value[alias];
  }
  return result;
}

export function objectOrEmpty(value: unknown): Record<string, unknown> {
  return isRecord(value) ? value : {};
}

export function stringField(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

// A list of strings, or of objects carrying a string `text`; any other element empties it.
export function textListField(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const texts: string[] = [];
  for (const element of value) {
    if (typeof element === 'string') texts.push(element);
    else if (isRecord(element) && typeof element.text === 'string') texts.push(element.text);
    else return [];
  }
  return texts;
}

// The first key present (not undefined) among `names`.
export function firstPresent(value: Record<string, unknown>, names: string[]): unknown {
  for (const name of names) if (value[name] !== undefined) return value[name];
  return undefined;
}

// Repository addresses and the public repository lookup of the GitHub section. The REST base
// address is an interface setting, so tests and mirrors can point it elsewhere.
export const GITHUB_API_BASE_KEY = 'vendrasi.editor.github-api-base-url';
export const DEFAULT_GITHUB_API_BASE = 'https://api.github.com';

export interface RepoAddress {
  owner: string;
  repo: string;
}

export function parseRepoAddress(text: string): RepoAddress | null {
  const match = /github\.com\/([^/\s?#]+)\/([^/\s?#]+)/i.exec(text);
  return match ? { owner: match[1]!, repo: match[2]! } : null;
}

export function githubApiBase(storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage): string {
  try {
    const stored = storage?.getItem(GITHUB_API_BASE_KEY)?.trim();
    return (stored || DEFAULT_GITHUB_API_BASE).replace(/\/+$/, '');
  } catch {
    return DEFAULT_GITHUB_API_BASE;
  }
}

export interface RepoFacts {
  name: string;
  stars: number;
  description: string;
}

// Any failure (network, status, body) gives null: the entry keeps what the user typed.
export async function lookupRepository(address: RepoAddress, signal?: AbortSignal): Promise<RepoFacts | null> {
  try {
    const url = `${githubApiBase()}/repos/${encodeURIComponent(address.owner)}/${encodeURIComponent(address.repo)}`;
    const response = await fetch(url, { signal, credentials: 'omit', headers: { Accept: 'application/vnd.github+json' } });
    if (!response.ok) return null;
    const body = (await response.json()) as Record<string, unknown>;
    return {
      name: typeof body.name === 'string' ? body.name : '',
      stars: typeof body.stargazers_count === 'number' ? body.stargazers_count : 0,
      description: typeof body.description === 'string' ? body.description : '',
    };
  } catch {
    return null;
  }
}

// The failure of a web search or platform page fetch, by the short code the views word.
export class WebSearchError extends Error {
  readonly code: string;
  readonly status?: number;

  constructor(code: string, message?: string, status?: number) {
    super(message || code);
    this.name = 'WebSearchError';
    this.code = code;
    if (status !== undefined) this.status = status;
  }
}

const STATUS_CODES: Record<number, string> = {
  400: 'bad_request',
  401: 'unauthorized',
  402: 'insufficient_balance',
  403: 'forbidden',
  404: 'not_found',
  408: 'request_timeout',
  413: 'payload_too_large',
  429: 'rate_limited',
};

export function webSearchErrorCode(status: number): string {
  return STATUS_CODES[status] ?? (status >= 500 ? 'server' : 'network');
}

export interface WebToolResult {
  status: number;
  body: string;
  errorCode: string | null;
}

export function readWebToolResult(value: unknown): WebToolResult {
  const record = (value ?? {}) as Partial<WebToolResult>;
  return {
    status: typeof record.status === 'number' ? record.status : 0,
    body: typeof record.body === 'string' ? record.body : '',
    errorCode: typeof record.errorCode === 'string' && record.errorCode !== '' ? record.errorCode : null,
  };
}

// A failed call or a status outside 2xx becomes its WebSearchError.
export function assertWebToolSuccess(result: WebToolResult): void {
  if (result.errorCode) throw new WebSearchError(result.errorCode, result.body || undefined);
  if (result.status < 200 || result.status > 299) throw new WebSearchError(webSearchErrorCode(result.status), undefined, result.status);
}

// The career profile as the host stores it: basic details and module items stay free-form JSON.

export interface CareerProfileModule {
  id: string;
  kind: string;
  title: string;
  text: string;
  items: unknown;
}

export interface CareerProfile {
  version: number;
  basics: Record<string, unknown>;
  modules: CareerProfileModule[];
  updatedAtEpochMs: number;
}

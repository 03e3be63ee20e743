// A search result for the Radar's tests.
import type { RadarResult } from './radarResults';

export function radarResult(id: string, fields: Partial<RadarResult> = {}): RadarResult {
  return { id, title: id, url: `https://jobs.example.com/${id}`, company: '', city: '', salary: '面议', tags: [], source: 'web', sourceLabel: '网络发现', official: false, ...fields };
}

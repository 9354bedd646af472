// The module's analysis results as the page uses them: texts from bytes,
// number blocks as rows.
import { bytesToText } from './bytes';
import type { AnalysisResults } from './engine_types';

// The engine's flat number blocks as rows.
export function split(flat: Float64Array, width: number): number[][] {
  const out: number[][] = [];
  for (let i = 0; i + width <= flat.length; i += width) out.push(Array.from(flat.subarray(i, i + width)));
  return out;
}

export function rows(results: any): AnalysisResults {
  for (const key of ['report', 'plot', 'notes', 'summary']) results[key] = bytesToText(results[key]);
  for (const p of results.problems) {
    p.stations = split(p.stations, 8);
    p.pressure = split(p.pressure, 4);
    for (const c of p.pyCurves) {
      c.y = Array.from(c.y);
      c.p = Array.from(c.p);
    }
  }
  return results;
}


import { describe, expect, it } from 'vitest';
import { rows, split } from '../src/results';

describe('analysis results from the module', () => {
  it('splits number blocks into rows and drops a partial one', () => {
    expect(split(Float64Array.from([1, 2, 3, 4, 5]), 2)).toEqual([[1, 2], [3, 4]]);
    expect(split(new Float64Array(0), 8)).toEqual([]);
  });

  it('turns the texts and every problem block into page data', () => {
    const bytes = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));
    const r = rows({
      report: bytes('REPORT\r\n\xb0'), plot: bytes('P'), notes: bytes(''), summary: bytes('RESULTS SUMMARY\n'),
      console: '', error: '',
      problems: [{
        stations: Float64Array.from({ length: 16 }, (_, i) => i),
        pressure: Float64Array.from([1, 2, 3, 4]),
        pyCurves: [{ station: 3, depth: 1.5, y: Float64Array.from([0, 1]), p: Float64Array.from([0, 2]) }],
      }],
    });
    expect(r.report).toBe('REPORT\r\n\xb0');
    expect(r.notes).toBe('');
    expect(r.summary).toBe('RESULTS SUMMARY\n');
    expect(r.problems[0].stations).toEqual([[0, 1, 2, 3, 4, 5, 6, 7], [8, 9, 10, 11, 12, 13, 14, 15]]);
    expect(r.problems[0].pressure).toEqual([[1, 2, 3, 4]]);
    expect(r.problems[0].pyCurves[0].p).toEqual([0, 2]);
  });
});

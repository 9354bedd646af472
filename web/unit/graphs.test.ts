import { describe, expect, it } from 'vitest';
import { niceStep } from '../src/graphs';

describe('graph axis steps', () => {
  it.each([
    [10, 4, 2.5],
    [0.022, 4, 0.01],
    [150, 8, 20],
    [1, 10, 0.1],
    [0, 4, 1], // no span: a unit step, never zero
  ])('a span of %f in %i intervals steps by %f', (span, intervals, step) => {
    expect(niceStep(span, intervals)).toBeCloseTo(step, 12);
  });
});

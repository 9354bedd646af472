import { describe, expect, it } from 'vitest';
import { bytesToText, textToBytes } from '../src/bytes';

describe('file bytes and text', () => {
  it('keeps every byte value, one character each', () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    const text = bytesToText(all);
    expect(text.length).toBe(256);
    expect(text.charCodeAt(0x80)).toBe(0x80); // not the euro sign of windows-1252
    expect(textToBytes(text)).toEqual(all);
  });

  it('handles files longer than one conversion chunk', () => {
    const big = Uint8Array.from({ length: 100_003 }, (_, i) => (i * 31) & 0xff);
    expect(textToBytes(bytesToText(big))).toEqual(big);
  });
});

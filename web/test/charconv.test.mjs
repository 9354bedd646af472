// The WebAssembly build's to_chars/from_chars (web/compat) against the
// native C++ library's on hard cases and 300,000 values from a fixed seed:
// the same probe program, built both ways, must print the same lines.
// KESTRA_PROBE_NATIVE: the probe built natively.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { buildDir } from './kestra_module.mjs';

const native = process.env.KESTRA_PROBE_NATIVE;
const wasm = path.join(buildDir, 'charconv_probe.js');

function run(command, args) {
  const r = spawnSync(command, args, { encoding: 'latin1', maxBuffer: 1 << 30 });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

function firstDifference(a, b) {
  const x = a.split('\n');
  const y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) return `line ${i + 1}\n  native: ${x[i]}\n  wasm:   ${y[i]}`;
  }
  return '';
}

for (const args of [['to', '300000'], ['from']]) {
  test(`to_chars/from_chars ${args.join(' ')}: the native library's text`, () => {
    const want = run(native, args);
    const got = run(process.execPath, ['--no-experimental-fetch', wasm, ...args]);
    assert.ok(want.length > 1000);
    assert.equal(firstDifference(want, got), '');
  });
}

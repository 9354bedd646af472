// Loads the WebAssembly build for node: the module folder comes from
// KESTRA_WEB_BUILD (default build-web/bin).
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.KESTRA_WEB_BUILD ?? path.join(root, 'build-web/bin');

// The date the reference outputs carry (web_reference writes the same).
export const fixedDate = { year: 2015, month: 5, day: 16, hour: 12, minute: 0, second: 0 };

export async function loadKestra() {
  const require = createRequire(import.meta.url);
  const createKestra = require(path.join(buildDir, 'kestra.js'));
  return createKestra({ wasmBinary: readFileSync(path.join(buildDir, 'kestra.wasm')) });
}

// A file's bytes as the module takes them: one character per byte.
export function readBytes(file) {
  return readFileSync(file).toString('latin1');
}

// The analysis with its texts as strings (the module hands over bytes).
export function analyse(kestra, text, name, date) {
  const r = kestra.analyse(text, name, date);
  for (const key of ['report', 'plot', 'notes', 'summary']) r[key] = Buffer.from(r[key]).toString('latin1');
  return r;
}

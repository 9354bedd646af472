// Analysis time of every example, WebAssembly in node against native:
// the median of N analyses each (default 50).
//   node --no-experimental-fetch web/test/bench.mjs NATIVE_WEB_REFERENCE [N]
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { analyse, loadKestra, readBytes, root } from './kestra_module.mjs';

const [native, n = '50'] = process.argv.slice(2);
const kestra = await loadKestra();
const median = (a) => a.sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log('example                    native ms   wasm ms   ratio   with results to JS ms');
for (const file of readdirSync(path.join(root, 'examples')).filter((f) => f.endsWith('.ks5d'))) {
  const input = path.join(root, 'examples', file);
  const text = readBytes(input);
  const times = [];
  const engine = [];
  for (let i = 0; i < Number(n); ++i) {
    const start = performance.now();
    engine.push(analyse(kestra, text, file, null).milliseconds);
    times.push(performance.now() - start);
  }
  const wasm = median(engine);
  const call = median(times);
  const nat = Number(execFileSync(native, ['--time', n, input], { encoding: 'utf8' }));
  console.log(`${file.padEnd(26)} ${nat.toFixed(3).padStart(9)} ${wasm.toFixed(3).padStart(9)} ${(wasm / nat).toFixed(2).padStart(7)} ${call.toFixed(3).padStart(9)}`);
}

// The workbook the page exports: the WebAssembly module's file equals the
// native build's own writer's (web_reference's NAME.own.xlsx), byte for
// byte, for every example's run; a plot data file it cannot read gives the
// reader's message and no file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { analyse, fixedDate, loadKestra, readBytes, root } from './kestra_module.mjs';

const reference = process.env.KESTRA_REFERENCE;
const examples = readdirSync(path.join(root, 'examples')).filter((f) => f.endsWith('.ks5d'));
const kestra = await loadKestra();

for (const file of examples) {
  const stem = file.replace(/\.ks5d$/, '');
  test(`${stem}: the workbook as the native writer makes it`, () => {
    const text = readBytes(path.join(root, 'examples', file));
    const r = analyse(kestra, text, file, fixedDate);
    const made = kestra.workbook(text, file, r.plot);
    assert.equal(made.error, '');
    const want = readFileSync(path.join(reference, stem + '.own.xlsx'));
    assert.ok(Buffer.from(made.file).equals(want), `${stem}.xlsx differs from the native writer's`);
  });
}

test('plot data that cannot be read gives its message and no workbook', () => {
  const text = readBytes(path.join(root, 'examples', examples[0]));
  const made = kestra.workbook(text, examples[0], '3 1 2');
  assert.notEqual(made.error, '');
  assert.equal(made.file.length, 0);
});

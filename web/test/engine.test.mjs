// The WebAssembly engine and project model against the native build:
// every example's report, plot data and run notes, and the file Save
// writes, byte for byte (reference folder from web_reference).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { analyse, fixedDate, loadKestra, readBytes, root } from './kestra_module.mjs';

const reference = process.env.KESTRA_REFERENCE;
const examples = readdirSync(path.join(root, 'examples')).filter((f) => f.endsWith('.ks5d'));
const kestra = await loadKestra();

// The first line that differs, to show instead of two long texts.
function firstDifference(want, got) {
  const a = want.split('\n');
  const b = got.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) return `line ${i + 1}\n  native: [${a[i]}]\n  wasm:   [${b[i]}]`;
  }
  return '';
}

for (const file of examples) {
  const stem = file.replace(/\.ks5d$/, '');
  test(`${stem}: report, plot data, run notes and summary as the native engine's`, () => {
    const text = readBytes(path.join(root, 'examples', file));
    const r = analyse(kestra, text, file, fixedDate);
    assert.equal(r.error, '');
    for (const [ext, got] of [['.ks5o', r.report], ['.ks5p', r.plot], ['.ks5r', r.notes],
                              ['.summary', r.summary]]) {
      const want = readBytes(path.join(reference, stem + ext));
      assert.equal(firstDifference(want, got), '', ext);
      assert.equal(got, want, ext);
    }
    assert.ok(r.problems.length > 0);
    assert.ok(r.problems[0].stations.length > 2 * 8);
  });

  test(`${stem}: Save writes what the desktop program writes`, () => {
    const project = new kestra.Project();
    const message = project.open(readBytes(path.join(root, 'examples', file)), file);
    assert.equal(message, '');
    const want = readBytes(path.join(reference, stem + '.saved'));
    const got = project.fileText();
    assert.equal(firstDifference(want, got), '');
    assert.equal(got, want);
    // Values converted to the other unit system read the same text.
    project.setUnits(project.units() === 2 ? 1 : 2);
    const switched = project.fileText();
    assert.equal(firstDifference(readBytes(path.join(reference, stem + '.switched')), switched), '');
    project.delete();
  });
}

test('a bad entry is refused with the cell message and the cell keeps its value', () => {
  const project = new kestra.Project();
  project.open(readBytes(path.join(root, 'examples', 'cantilever-sand.ks5d')), 'cantilever-sand.ks5d');
  const tables = project.tables();
  const name = tables.find((t) => t.rows > 0 && project.table(t.name, []).columns.some((c) => c.kind === 2))?.name;
  assert.ok(name, 'a table with a number column');
  const before = project.table(name, []);
  const col = before.columns.findIndex((c) => c.kind === 2);
  assert.equal(project.setCell(name, [], 0, col, '2*('), `2*( is not a valid number.`);
  assert.deepEqual(project.table(name, []).cells, before.cells);
  assert.equal(project.setCell(name, [], 0, col, '3+4*2'), '');
  assert.equal(project.table(name, []).cells[0][col], '11');
  project.delete();
});


// Files of the older formats read as the desktop program reads them (one is
// refused with the reader's message) and save in the current format.
const older = readdirSync(path.join(root, 'tests/frontend/data')).filter((f) => /\.(ks4d|ksd)$/.test(f));
for (const file of older) {
  const stem = file.replace(/\.[^.]*$/, '');
  test(`${file}: read and saved as the desktop program does`, () => {
    const project = new kestra.Project();
    const message = project.open(readBytes(path.join(root, 'tests/frontend/data', file)), file);
    assert.equal(message, readBytes(path.join(reference, stem + '.message')));
    const want = readBytes(path.join(reference, stem + '.saved'));
    assert.equal(firstDifference(want, project.fileText()), '');
    project.delete();
  });
}

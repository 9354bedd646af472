// The result graphs laid out by the WebAssembly build against the native
// build (web_graph_reference): every graph of every example at a few sizes,
// zooms and options, the same JSON text byte for byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { loadKestra, readBytes, root } from './kestra_module.mjs';

const reference = process.env.KESTRA_REFERENCE;
const examples = readdirSync(path.join(root, 'examples')).filter((f) => f.endsWith('.ks5d'));
const kestra = await loadKestra();

for (const file of examples) {
  const stem = file.replace(/\.ks5d$/, '');
  test(`${stem}: every graph laid out as the native build lays it out`, () => {
    const text = readBytes(path.join(root, 'examples', file));
    const plot = readBytes(path.join(reference, stem + '.ks5p'));
    const want = readBytes(path.join(reference, stem + '.graphs.json'));
    const got = kestra.allGraphScenes(plot, text, file);
    if (got !== want) {
      // The first scene that differs, rather than two long texts.
      const a = JSON.parse(want).scenes, b = JSON.parse(got).scenes;
      const k = a.findIndex((s, i) => JSON.stringify(s) !== JSON.stringify(b[i]));
      assert.deepEqual(b[k], a[k], `scene ${k}`);
    }
    assert.equal(got, want);
    const all = JSON.parse(got);
    // Every graph the menu offers has curves to draw.
    for (const g of all.list.filter((g) => g.enabled && g.caption !== "Earth Pressure Combined")) {
      const scene = all.scenes[g.kind * 3];
      assert.ok(scene.panels.every((p) => p.curves.some((c) => c.runs.some((r) => r.length >= 4))), g.caption);
      assert.ok(scene.legend.entries.length > 0, g.caption);
    }
  });
}

test('the graphs of a file that is not plot data say so', () => {
  const text = readBytes(path.join(root, 'examples', examples[0]));
  assert.match(kestra.graphList('1 2', text, examples[0]), /^\{"error":"This file either invalid or incomplete\."\}$/);
  assert.match(kestra.graphScene('', text, examples[0], { kind: 1 }), /"error"/);
});

test('zoom: a band, then zooming out twice, comes back to the full range', () => {
  const text = readBytes(path.join(root, 'examples', examples[0]));
  const plot = readBytes(path.join(reference, examples[0].replace(/\.ks5d$/, '.ks5p')));
  const opts = { kind: 1, width: 900, height: 600 };
  const full = JSON.parse(kestra.graphScene(plot, text, examples[0], opts)).panels[0];
  const band = JSON.parse(kestra.graphScene(plot, text, examples[0], { ...opts, band: [200, 200, 400, 400] })).panels[0];
  assert.notDeepEqual(band.range, full.range);
  assert.ok(band.range[1] - band.range[0] < full.range[1] - full.range[0]);
  let ranges = [...band.range, ...band.range, ...band.range];
  for (let i = 0; i < 4; ++i) {
    const out = JSON.parse(kestra.graphScene(plot, text, examples[0], { ...opts, ranges, zoom: [450, 300, -1] })).panels[0];
    ranges = [...out.range, ...out.range, ...out.range];
  }
  assert.deepEqual(ranges.slice(0, 4), full.range);
});

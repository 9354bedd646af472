// The result graphs in Debian's Chromium: a staged example run in the page,
// then every graph of the desktop's Graphics menu chosen in turn draws its
// curves and its legend (one entry per stage), the Plot menu's choices
// change the drawing, and zooming goes in and back out.
// KESTRA_SCREENSHOTS: the folder for one screenshot per graph.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const dist = path.resolve(here, '../dist');
const shots = process.env.KESTRA_SCREENSHOTS;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

let server, browser, page;

before(async () => {
  server = createServer((req, res) => {
    let file = path.join(dist, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (existsSync(file) && statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  browser = await chromium.launch({ executablePath: process.env.KESTRA_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox'] });
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    delete window.showOpenFilePicker;
  });
  page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('body[data-ready=true]');
  const chooser = page.waitForEvent('filechooser');
  await page.click('#open');
  await (await chooser).setFiles(path.join(root, 'examples', 'three-stage-excavation.ks5d'));
  await page.waitForFunction(() => document.querySelector('#title').textContent.startsWith('three-stage'));
  await page.click('#run');
  await page.waitForFunction(() => /^Analysed in/.test(document.querySelector('#status').textContent));
  await page.click('[data-tab=graphs]');
  await page.waitForSelector('#graphs svg.kgraph');
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The graph drawn anew after `action`.
async function redrawn(action) {
  const count = await page.$eval('#graphs', (e) => Number(e.dataset.drawn ?? 0));
  await action();
  await page.waitForFunction((n) => Number(document.querySelector('#graphs').dataset.drawn) > n, count);
  await page.waitForFunction(() => document.body.dataset.busy === '0');
  return page.locator('#graphs svg.kgraph');
}

async function choose(caption) {
  if ((await page.$eval('#graphKind', (e) => e.selectedOptions[0].label)) === caption) {
    return page.locator('#graphs svg.kgraph');
  }
  return redrawn(() => page.selectOption('#graphKind', { label: caption }));
}

const stages = ['Stage: 1', 'Stage: 2', 'Stage: 3'];
const graphs = [
  // caption, screenshot, panels, legend texts
  ['p-y Curves', 'py', 1, null],
  ['Deflection vs Depth', 'deflection', 1, stages],
  ['Moment vs Depth', 'moment', 1, stages],
  ['Shear vs Depth', 'shear', 1, stages],
  ['Net Reaction vs Depth', 'reaction', 1, stages],
  ['Deflection, Moment, Shear vs Depth', 'three', 3, stages],
  ['Earth Pressure Distribution', 'pressure', 1, null],
  ['Earth Pressure Combined', 'combined', 1, ['Total Earth Pressure', 'from Soils ', 'from Surcharge Loads']],
];

for (const [caption, shot, panels, legend] of graphs) {
  test(`${caption}: curves, axes and legend`, async () => {
    const svg = await choose(caption);
    assert.equal(await svg.getAttribute('aria-label'), caption);
    assert.equal(await svg.locator('g.panel').count(), panels);
    for (let i = 0; i < panels; ++i) {
      const panel = svg.locator(`g.panel[data-panel="${i}"]`);
      assert.ok(await panel.locator('polyline.curve').count() > 0, `panel ${i} has curves`);
      assert.ok(await panel.locator('text.tick-label').count() > 2, `panel ${i} has tick labels`);
    }
    const texts = await svg.locator('g.legend text').allTextContents();
    if (legend) assert.deepEqual(texts, legend);
    else assert.ok(texts.length > 0);
    if (shots) await page.screenshot({ path: path.join(shots, `web-graph-${shot}.png`) });
  });
}

test('the Plot menu choices: legend, layers with the wall, markers, title, curves', async () => {
  let svg = await choose('Deflection, Moment, Shear vs Depth');
  await redrawn(() => page.check('#graphLayers'));
  svg = await redrawn(() => page.check('#graphWall'));
  assert.ok(await svg.locator('g.strip rect.layer').count() > 1);
  svg = await redrawn(async () => {
    await page.fill('#graphTitle', 'Wall A');
    await page.press('#graphTitle', 'Enter');
  });
  assert.equal(await svg.locator('text.graph-title').textContent(), 'Wall A');
  if (shots) await page.screenshot({ path: path.join(shots, 'web-graph-layers.png') });

  svg = await choose('Deflection vs Depth');
  const markers = await svg.locator('polygon.marker').count();
  svg = await redrawn(() => page.selectOption('#graphMarkers', { label: 'Never' }));
  // Only the legend's markers are left.
  assert.equal(await svg.locator('polygon.marker').count(), 3);
  assert.ok(markers > 3);
  svg = await redrawn(() => page.uncheck('#graphLegend'));
  assert.equal(await svg.locator('g.legend').count(), 0);
  await redrawn(() => page.check('#graphLegend'));
  // A stage switched off and one renamed.
  await page.click('#graphs details summary');
  await redrawn(() => page.locator('.graph-curves tr').nth(2).locator('input[type=checkbox]').nth(1).uncheck());
  svg = await redrawn(async () => {
    await page.fill('.graph-curves input[data-curve="0"]', 'Excavated to 3 m');
    await page.press('.graph-curves input[data-curve="0"]', 'Enter');
  });
  assert.deepEqual(await svg.locator('g.legend text').allTextContents(), ['Excavated to 3 m', 'Stage: 3']);
  assert.equal(await svg.locator('polyline.curve[data-curve="1"]').count(), 0);
});

test('zoom: a band, the right button, the wheel and a double click', async () => {
  const svg = await choose('Moment vs Depth');
  const labels = (s) => s.locator('g.panel text.tick-label').allTextContents();
  const full = await labels(svg);
  const box = await svg.boundingBox();
  const at = (fx, fy) => [box.x + box.width * fx, box.y + box.height * fy];
  const banded = await labels(await redrawn(async () => {
    await page.mouse.move(...at(0.3, 0.3));
    await page.mouse.down();
    await page.mouse.move(...at(0.5, 0.5), { steps: 4 });
    await page.mouse.up();
  }));
  assert.notDeepEqual(banded, full);
  const out = await labels(await redrawn(() => page.mouse.click(...at(0.4, 0.4), { button: 'right' })));
  assert.notDeepEqual(out, banded);
  const wheeled = await labels(await redrawn(async () => {
    await page.mouse.move(...at(0.5, 0.5));
    await page.mouse.wheel(0, -100);
  }));
  assert.notDeepEqual(wheeled, out);
  assert.deepEqual(await labels(await redrawn(() => page.dblclick('#graphs svg.kgraph'))), full);
});

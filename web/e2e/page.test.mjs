// The page in Debian's Chromium, as a user drives it: open each example
// from disk, run, the report, plot data and run notes equal the native
// engine's (the date line aside), Save gives the desktop writer's bytes;
// a bad entry shows its message; the graphs draw; a reload offline works.
// KESTRA_REFERENCE: web_reference's folder. Screenshots go to
// docs/screenshots when KESTRA_SCREENSHOTS names that folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { workbookSeen } from './workbook_cells.mjs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveDist, launchChromium } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const reference = process.env.KESTRA_REFERENCE;
const shots = process.env.KESTRA_SCREENSHOTS;
const examples = readdirSync(path.join(root, 'examples')).filter((f) => f.endsWith('.ks5d'));
let server, browser, context, page, base;

// The built folder served locally, and the browser.
before(async () => {
  ({ server, base } = await serveDist());
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  // Upload and download, as in a browser without the File System Access API:
  // its pickers are native dialogs a test cannot answer.
  await context.addInitScript(() => {
    delete window.showOpenFilePicker;
    delete window.showSaveFilePicker;
    // Chromium stops a page's downloads after a few in a row unless the user
    // allows more: the test takes each file where the page hands it to the
    // browser (the link's click), unless a test asks for real downloads.
    window.__downloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (window.__realDownloads || !this.download || !this.href.startsWith('blob:')) return click.call(this);
      const name = this.download;
      window.__downloads.push(fetch(this.href).then((r) => r.arrayBuffer()).then((b) => ({
        name, text: Array.from(new Uint8Array(b), (c) => String.fromCharCode(c)).join(''),
      })));
    };
  });
  page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e));
  const started = Date.now();
  await page.goto(base);
  await page.waitForSelector('body[data-ready=true]');
  console.log(`# first paint to ready: ${Date.now() - started} ms`);
});

after(async () => {
  await browser?.close();
  server?.close();
});

function bytes(file) {
  return readFileSync(file).toString('latin1');
}

function withoutDate(text) {
  return text.replace(/^ {15}Date: {2}.*$/gm, '<date line>');
}

async function openExample(file) {
  const chooser = page.waitForEvent('filechooser');
  await page.click('#open');
  await (await chooser).setFiles(path.join(root, 'examples', file));
  await page.waitForFunction((name) => document.querySelector('#title').textContent.startsWith(name), file);
}

// The file the page hands over on `button`'s click.
async function downloadText(button) {
  const count = await page.evaluate(() => window.__downloads.length);
  await (typeof button === 'string' ? page.click(button) : button.click());
  await page.waitForFunction((n) => window.__downloads.length > n, count);
  return page.evaluate((n) => window.__downloads[n], count);
}

async function run() {
  await page.$eval('#status', (e) => (e.textContent = ''));
  await page.click('#run');
  await page.waitForFunction(() => /^Analysed in|stopped|attention|failed/.test(document.querySelector('#status').textContent));
  return page.textContent('#status');
}

for (const file of examples) {
  const stem = file.replace(/\.ks5d$/, '');
  test(`${stem}: open, run, the native outputs, save`, async () => {
    await openExample(file);
    const status = await run();
    assert.match(status, /^Analysed in/);
    console.log(`# ${stem}: ${status}`);
    await page.click('[data-tab=report]');
    for (const [button, ext] of [['#getReport', '.ks5o'], ['#getPlot', '.ks5p'], ['#getNotes', '.ks5r']]) {
      const got = await downloadText(button);
      assert.equal(got.name, stem + ext);
      assert.equal(withoutDate(got.text), withoutDate(bytes(path.join(reference, stem + ext))), ext);
    }
    const shown = await page.$eval('#report', (e) => e.textContent);
    assert.equal(withoutDate(shown), withoutDate(bytes(path.join(reference, stem + '.ks5o'))));
    // The summary is the library's text, as the desktop program shows it.
    const summary = await page.$eval('#summary pre', (e) => e.textContent);
    assert.equal(summary, bytes(path.join(reference, stem + '.summary')));
    const saved = await downloadText('#save');
    assert.equal(saved.name, file);
    assert.equal(saved.text, bytes(path.join(reference, stem + '.saved')));
    // The stage files, as the desktop program writes them beside the file.
    for (const link of await page.locator('#stageFiles button').all()) {
      const stage = await downloadText(link);
      assert.match(stage.name, new RegExp(`^${stem}\\.st\\d$`));
      assert.ok(stage.text.length > 0);
    }
  });
}

test('the exported workbook reads as the desktop program\'s', async () => {
  for (const stem of ['cantilever-sand', 'three-stage-excavation']) {
    await openExample(stem + '.ks5d');
    assert.match(await run(), /^Analysed in/);
    await page.click('[data-tab=graphs]');
    const got = await downloadText('#exportWorkbook');
    assert.equal(got.name, stem + '.xlsx');
    assert.match(await page.textContent('#status'), new RegExp(`${stem}\\.xlsx`));
    if (shots) await page.screenshot({ path: path.join(shots, 'web-workbook-export.png') });
    assert.deepEqual(workbookSeen(Buffer.from(got.text, 'latin1')),
      workbookSeen(readFileSync(path.join(reference, stem + '.xlsx'))), stem);
  }
});

test('Save downloads the file when the browser cannot write it in place', async () => {
  await openExample('cantilever-sand.ks5d');
  await page.evaluate(() => (window.__realDownloads = true));
  try {
    const pending = page.waitForEvent('download');
    await page.click('#save');
    const d = await pending;
    assert.equal(d.suggestedFilename(), 'cantilever-sand.ks5d');
    assert.equal(readFileSync(await d.path()).toString('latin1'), bytes(path.join(reference, 'cantilever-sand.saved')));
  } finally {
    await page.evaluate(() => (window.__realDownloads = false));
  }
});

test('a bad entry shows its message and keeps the cell', async () => {
  await openExample('cantilever-sand.ks5d');
  const cell = page.locator('#grid input').first();
  const before = await cell.inputValue();
  await cell.fill('2*(');
  await cell.press('Enter');
  await page.waitForSelector('#message:not([hidden])');
  assert.match(await page.textContent('#message'), /is not a valid number/);
  if (shots) await page.screenshot({ path: path.join(shots, 'web-bad-entry.png') });
  await cell.press('Escape');
  assert.equal(await cell.inputValue(), before);
});

test('the graphs, the side view and the 3D view draw, the report finds', async () => {
  await openExample('anchored-wall-si.ks5d');
  await run();
  if (shots) await page.screenshot({ path: path.join(shots, 'web-summary.png') });
  await page.click('[data-tab=graphs]');
  await page.waitForSelector('#graphs svg polyline.curve');
  if (shots) await page.screenshot({ path: path.join(shots, 'web-graphs.png') });
  await page.click('[data-tab=report]');
  await page.fill('#find', 'ITERATION');
  assert.ok(await page.locator('#report mark').count() > 0);
  assert.match(await page.textContent('#findCount'), /^1 of \d+/);
  if (shots) await page.screenshot({ path: path.join(shots, 'web-report.png') });
  await page.click('[data-tab=side]');
  await page.waitForSelector('#sideView svg line', { state: 'attached' });
  assert.ok(await page.locator('#sideView svg line').count() > 4);
  if (shots) await page.screenshot({ path: path.join(shots, 'web-side-view.png') });
  await page.click('[data-tab=view3d]');
  await page.waitForSelector('#view3d canvas');
  // The wall and soil drew: the picture is not all background.
  const coloured = await page.waitForFunction(() => {
    const canvas = document.querySelector('#view3d canvas');
    const gl = canvas.getContext('webgl2') ?? canvas.getContext('webgl');
    const pixels = new Uint8Array(canvas.width * canvas.height * 4);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let n = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 250 || pixels[i + 1] < 250 || pixels[i + 2] < 250) ++n;
    return n > canvas.width * canvas.height * 0.05 ? n : 0;
  });
  assert.ok(await coloured.jsonValue() > 0);
  if (shots) await page.screenshot({ path: path.join(shots, 'web-3d.png') });
  await page.click('[data-tab=input]');
  if (shots) await page.screenshot({ path: path.join(shots, 'web-input.png') });
});

// Types into a cell of the table shown, as a user does: the text, then Enter.
async function typeCell(row, col, text) {
  const cell = page.locator(`#grid input[data-row="${row}"][data-col="${col}"]`);
  await cell.fill(text);
  await cell.press('Enter');
  await settle();
  assert.ok(await page.isHidden('#message'), await page.textContent('#message'));
}

// Every call to the engine answered and the page drawn from the answers.
async function settle() {
  await page.waitForFunction(() => document.body.dataset.busy === '0');
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
}

test('a new wall entered from nothing runs', async () => {
  await page.click('#new');
  await page.waitForSelector('.values input[name=increment_count]');
  // The check before a run names what a new project lacks.
  await run();
  assert.match(await page.textContent('#problems'), /Increments \(nodes\): 0/);
  await page.click('#tables button[data-name=""]');
  for (const [name, value] of Object.entries({ title: 'Sheet pile in sand, typed in', increment_count: '60',
    increment_length: '6', free_height: '10*12', width_active: '12', width_py: '12', max_deflection: '10',
    water_depth_backfill: '1200', water_depth_excavation: '1200' })) {
    const field = page.locator(`.values input[name=${name}]`);
    await field.fill(value);
    await field.press('Tab');
    await settle();
    assert.ok(await page.isHidden('#message'), await page.textContent('#message'));
  }
  assert.equal(await page.locator('.values input[name=free_height]').inputValue(), '120');
  await page.click('#tables button[data-name=PileSect]');
  for (const [col, text] of ['0', '60', '1', '5.3e9'].entries()) await typeCell(0, col, text);
  await page.click('#tables button[data-name=NewSoil]');
  await typeCell(0, 0, '4');
  await typeCell(0, 1, '40');
  await page.click('#grid button.sub[data-row="0"][data-col="2"]');
  await page.waitForFunction(() => /Sand/.test(document.querySelector('#tableTitle').textContent));
  for (const row of [0, 1]) {
    for (const [col, text] of ['120', '32', '90', '0'].entries()) await typeCell(row, col, text);
  }
  if (shots) await page.screenshot({ path: path.join(shots, 'web-new-wall.png') });
  assert.match(await run(), /^Analysed in/);
  assert.match(await page.textContent('#summary'), /RESULTS SUMMARY[^]*Solution +closed/);
  assert.match(await page.textContent('#report'), /END OF ANALYSIS/);
  const saved = await downloadText('#save');
  assert.equal(saved.name, 'NewWall.ks5d');
  assert.match(saved.text, /Sheet pile in sand, typed in/);
});

test('a reload offline still works', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await context.setOffline(true);
  try {
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    await openExample('cantilever-fixed-tip.ks5d');
    assert.match(await run(), /^Analysed in/);
  } finally {
    await context.setOffline(false);
  }
});

// The dialogs and options as forms, and staged construction, in Debian's
// Chromium: an option changed in its form and a staged project (stages
// added, one edited, one copied) save to what the native model writes for
// the same edits, byte for byte, by download and, where the browser writes
// files in place, into the folder beside the file. KESTRA_REFERENCE:
// web_reference's folder with options/ and staged/ from its --edit runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveDist, launchChromium } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const reference = process.env.KESTRA_REFERENCE;
const shots = process.env.KESTRA_SCREENSHOTS;
const example = 'cantilever-sand.ks5d';

let server, browser, base;

before(async () => {
  ({ server, base } = await serveDist());
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

const bytes = (file) => readFileSync(file).toString('latin1');

// A page in a browser that downloads (no File System Access API), or one
// whose save and folder pickers answer with the origin's private folder,
// a real folder the test reads back.
async function newPage({ inPlace }) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript((inPlace) => {
    delete window.showOpenFilePicker;
    if (inPlace) {
      window.showSaveFilePicker = async ({ suggestedName }) =>
        (await navigator.storage.getDirectory()).getFileHandle(suggestedName, { create: true });
      window.showDirectoryPicker = async () => navigator.storage.getDirectory();
    } else {
      delete window.showSaveFilePicker;
      delete window.showDirectoryPicker;
    }
    window.__downloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download || !this.href.startsWith('blob:')) return click.call(this);
      const name = this.download;
      window.__downloads.push(fetch(this.href).then((r) => r.arrayBuffer()).then((b) => ({
        name, text: Array.from(new Uint8Array(b), (c) => String.fromCharCode(c)).join(''),
      })));
    };
  }, inPlace);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e));
  page.on('dialog', (d) => d.accept());
  await page.goto(base);
  await page.waitForSelector('body[data-ready=true]');
  return page;
}

async function settle(page) {
  await page.waitForFunction(() => document.body.dataset.busy === '0');
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
}

async function openExample(page, file = path.join(root, 'examples', example)) {
  const chooser = page.waitForEvent('filechooser');
  await page.click('#open');
  await (await chooser).setFiles(file);
  await page.waitForFunction((name) => document.querySelector('#title').textContent.startsWith(name), example);
  await page.click('#tables button[data-name="#forms"]');
  await page.waitForSelector('#DlgProp input[name=deNI]');
}

async function downloadText(page, click) {
  const count = await page.evaluate(() => window.__downloads.length);
  await click();
  await page.waitForFunction((n) => window.__downloads.length > n, count);
  return page.evaluate((n) => window.__downloads[n], count);
}

// Types into a form's field and leaves it; the entry is accepted.
async function typeField(page, name, text) {
  const field = page.locator(`.forms input[name=${name}]`);
  await field.fill(text);
  await field.press('Tab');
  await settle(page);
  assert.ok(await page.isHidden('#message'), await page.textContent('#message'));
}

async function tick(page, name, on = true) {
  await page.locator(`.forms input[name=${name}]`).setChecked(on);
  await settle(page);
}

// The staged project of the reference: three stages, stage 2's surcharge
// changed, stage 3 a copy of stage 2.
async function makeStaged(page) {
  await tick(page, 'StageAnalysis');
  await page.fill('.forms input[name=deStage]', '3');
  await page.click('.forms button[name=btnOK]');
  await page.waitForSelector('.forms .stages button[data-stage="3"]');
  await page.click('.forms .stages button[data-stage="2"]');
  await page.waitForSelector('.forms .stages button[data-stage="2"][aria-pressed=true]');
  await typeField(page, 'deSP', '288');
  await page.click('.forms .stages button[data-stage="3"]');
  await page.waitForSelector('.forms .stages button[data-stage="3"][aria-pressed=true]');
  await page.click('.forms button[name=CopyPreviousStage]');
  await settle(page);
  assert.equal(await page.locator('.forms input[name=deSP]').inputValue(), '288');
}

test('an option changed in its form saves as the native model writes it', async () => {
  const page = await newPage({ inPlace: false });
  await openExample(page);
  // A switched-off table is disabled in the list of tables.
  assert.ok(await page.isDisabled('#tables button[data-name=SurchargeTable]'));
  await page.check('.forms input[value=Gentrape]');
  await settle(page);
  await typeField(page, 'deGw', '1.5');
  await typeField(page, 'DeFH', '12*2');
  assert.equal(await page.locator('.forms input[name=DeFH]').inputValue(), '24');
  await tick(page, 'OptionsSurcharge');
  assert.ok(await page.isEnabled('#tables button[data-name=SurchargeTable]'));
  await page.fill('.forms input[name=TitleMemo]', 'Edited wall second line');
  await page.locator('.forms input[name=TitleMemo]').press('Tab');
  await settle(page);
  // A refused entry shows the field's message and keeps the stored value.
  const ni = page.locator('.forms input[name=deNI]');
  await ni.fill('301');
  await ni.press('Tab');
  await page.waitForSelector('#message:not([hidden])');
  assert.match(await page.textContent('#message'), /300/);
  if (shots) {
    await page.$eval('.pane[data-pane=input]', (e) => (e.scrollTop = 0));
    await page.screenshot({ path: path.join(shots, 'web-forms.png') });
  }
  await ni.press('Escape');
  assert.equal(await ni.inputValue(), '60');
  const saved = await downloadText(page, () => page.click('#save'));
  assert.equal(saved.name, example);
  assert.equal(saved.text, bytes(path.join(reference, 'options', 'cantilever-sand.edited')));
  await page.context().close();
});

test('a staged project saves its file and stage files as the desktop writes them (downloads)', async () => {
  const page = await newPage({ inPlace: false });
  await openExample(page);
  await makeStaged(page);
  if (shots) {
    await page.locator('#DlgStaged').scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(shots, 'web-stages.png') });
  }
  const want = path.join(reference, 'staged');
  const saved = await downloadText(page, () => page.click('#save'));
  assert.equal(saved.text, bytes(path.join(want, 'cantilever-sand.edited')));
  const links = await page.locator('#stageFiles button').all();
  assert.equal(links.length, 3);
  for (const [i, link] of links.entries()) {
    const stage = await downloadText(page, () => link.click());
    assert.equal(stage.name, `cantilever-sand.st${i + 1}`);
    assert.equal(stage.text, bytes(path.join(want, stage.name)), stage.name);
  }
  // The saved file opens again with its stages: they are in the file.
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kestra-staged-'));
  try {
    writeFileSync(path.join(folder, example), Buffer.from(saved.text, 'latin1'));
    await openExample(page, path.join(folder, example));
    await page.waitForSelector('.forms .stages button[data-stage="3"]');
    await page.click('.forms .stages button[data-stage="2"]');
    await page.waitForSelector('.forms .stages button[data-stage="2"][aria-pressed=true]');
    assert.equal(await page.locator('.forms input[name=deSP]').inputValue(), '288');
    assert.equal(await page.locator('#stage option').count(), 3);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  await page.context().close();
});

test('a staged project saves in place: the stage files beside the file, surplus ones deleted', async () => {
  const page = await newPage({ inPlace: true });
  await openExample(page);
  await makeStaged(page);
  await page.click('#save');
  await page.waitForFunction(() => /^Saved/.test(document.querySelector('#status').textContent));
  const files = () => page.evaluate(async () => {
    const out = {};
    for await (const [name, handle] of (await navigator.storage.getDirectory()).entries()) {
      const b = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      out[name] = Array.from(b, (c) => String.fromCharCode(c)).join('');
    }
    return out;
  });
  const want = path.join(reference, 'staged');
  let written = await files();
  assert.deepEqual(Object.keys(written).sort(),
    ['cantilever-sand.ks5d', 'cantilever-sand.st1', 'cantilever-sand.st2', 'cantilever-sand.st3']);
  assert.equal(written['cantilever-sand.ks5d'], bytes(path.join(want, 'cantilever-sand.edited')));
  for (let k = 1; k <= 3; ++k) {
    assert.equal(written[`cantilever-sand.st${k}`], bytes(path.join(want, `cantilever-sand.st${k}`)), `stage ${k}`);
  }
  // Two stages: the third stage's file goes at the next save.
  await page.fill('.forms input[name=deStage]', '2');
  await page.click('.forms button[name=btnOK]');
  await page.waitForSelector('.forms .stages button[data-stage="2"]');
  await page.$eval('#status', (e) => (e.textContent = ''));
  await page.click('#save');
  await page.waitForFunction(() => /^Saved/.test(document.querySelector('#status').textContent));
  written = await files();
  assert.ok(!('cantilever-sand.st3' in written));
  assert.ok('cantilever-sand.st2' in written);
  await page.context().close();
});

// The dialogs, options and stage commands of the WebAssembly module against
// the native model: the same edits give the same file and stage files,
// byte for byte (KESTRA_REFERENCE/options and /staged from web_reference
// --edit, as scripts/test-web.sh makes them), and the fields check their
// entries as the desktop dialogs do.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { loadKestra, readBytes, root } from './kestra_module.mjs';

const reference = process.env.KESTRA_REFERENCE;
const kestra = await loadKestra();
const example = 'cantilever-sand.ks5d';

function opened() {
  const project = new kestra.Project();
  assert.equal(project.open(readBytes(path.join(root, 'examples', example)), example), '');
  const forms = project.forms();
  return { project, forms };
}

function field(state, name) {
  return [...state.prop, ...state.csd].find((f) => f.name === name);
}

test('options changed through the forms save as the native model writes them', () => {
  const { project, forms } = opened();
  forms.choosePressure(3);
  assert.equal(forms.setField('deGw', '1.5'), '');
  assert.equal(forms.setField('DeFH', '12*2'), '');
  forms.setSwitch('OptionsSurcharge', true);
  forms.setTitle('Edited wall\r\nsecond line');
  const state = forms.state();
  assert.equal(state.pressureDistribution, 3);
  assert.equal(state.title, 'Edited wall second line');
  assert.equal(field(state, 'DeFH').text, '24');
  assert.ok(state.apply.find((a) => a.name === 'OptionsSurcharge').on);
  assert.ok(project.modified());
  assert.equal(project.fileText(), readBytes(path.join(reference, 'options', 'cantilever-sand.edited')));
  forms.delete();
  project.delete();
});

test('fields show their units and refuse what the dialog refuses', () => {
  const { project, forms } = opened();
  const english = forms.state();
  assert.equal(english.units, 1);
  assert.equal(field(english, 'DeFH').label, 'Free Height of Wall (ft)');
  assert.equal(field(english, 'deSP').label, 'Uniform Distributed Load at the top of backfill side  (lbs/ft^2)');
  for (const [name, text, message] of [
    ['deNI', '301', /300/],
    ['deNI', '2.5', /./],
    ['beta', '46', /45/],
    ['deWidth', 'abc', /./],
  ]) {
    const before = field(forms.state(), name).text;
    assert.match(forms.setField(name, text), message, `${name} = ${text}`);
    assert.equal(field(forms.state(), name).text, before, `${name} keeps its value`);
  }
  // A shown surcharge per ft^2 is stored per in^2.
  assert.equal(forms.setField('deSP', '144'), '');
  assert.equal(field(forms.state(), 'deSP').text, '144');
  assert.equal(project.scalars().uniform_surcharge, '1');
  project.setUnits(2);
  assert.match(field(forms.state(), 'DeFH').label, /\(m\)$/);
  forms.delete();
  project.delete();
});

test('a switch turned off leaves its table out of the tables offered; the title is one line of at most 80', () => {
  const { project, forms } = opened();
  const on = forms.state().apply.filter((a) => a.on);
  for (const a of forms.state().apply) assert.ok(project.tables().some((t) => t.name === a.table), a.table);
  forms.setTitle('x'.repeat(100));
  assert.equal(forms.state().title.length, 80);
  for (const a of on) forms.setSwitch(a.name, false);
  assert.ok(forms.state().apply.every((a) => !a.on));
  const left = forms.tablesNotOffered();
  for (const a of forms.state().apply) assert.ok(left.includes(a.table), a.table);
  // The distributed pressure only when the user gives the earth pressure.
  assert.ok(left.includes('DistLoad'));
  forms.choosePressure(1);
  assert.ok(!forms.tablesNotOffered().includes('DistLoad'));
  forms.delete();
  project.delete();
});

test('a staged project: stages added, one edited, one copied; the file and stage files as the native model writes them', () => {
  const { project, forms } = opened();
  assert.equal(project.setStageCount(3), '');
  assert.equal(forms.state().stageCount, 3);
  project.switchToStage(2);
  assert.equal(forms.setField('deSP', '288'), '');
  project.switchToStage(3);
  assert.equal(forms.copyPreviousStage(), '');
  assert.equal(field(forms.state(), 'deSP').text, '288');
  const dir = path.join(reference, 'staged');
  assert.equal(project.fileText(), readBytes(path.join(dir, 'cantilever-sand.edited')));
  for (let k = 1; k <= 3; ++k) {
    assert.equal(project.stageText(k), readBytes(path.join(dir, `cantilever-sand.st${k}`)), `stage ${k}`);
  }
  // The count field refuses what the dialog's field refuses.
  assert.match(forms.checkStageCount('6'), /5/);
  assert.notEqual(forms.checkStageCount('2.5'), '');
  assert.equal(forms.checkStageCount('4'), '');
  // Back to one stage: the count field's lower end.
  project.setStageCount(1);
  assert.equal(forms.state().stageCount, 1);
  forms.delete();
  project.delete();
});

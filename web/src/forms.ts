// The input dialogs and the Options menu as panels of one page: Project
// Title, Wall Properties, Wall Configuration, the options grouped as the
// menu groups them (units, earth pressure, p-y generation, the Apply
// switches with their tables), the analysis kind and the staged-construction
// panel. Every value goes through the model's calls in the worker.
import type { Engine } from './engine';
import type { FormFieldView, FormsState } from './forms_types';

export interface FormsHost {
  engine: Engine;
  box: HTMLElement;
  showMessage(text: string): void;
  // After a change: the page's state (title, nav, stage selector) again.
  changed(): Promise<void>;
  // Opens a table by component name.
  openTable(name: string): void;
  // The units and the stages change every table: the page redraws.
  unitsChanged(units: number): Promise<void>;
  setStageCount(count: number): Promise<string>;
  switchToStage(stage: number): Promise<void>;
}

// A caption's accelerator: the character after "&" underlined, the key
// given to the control.
function caption(text: string, control?: HTMLElement): HTMLSpanElement {
  const out = document.createElement('span');
  const at = text.indexOf('&');
  if (at < 0 || at + 1 >= text.length) {
    out.append(text);
    return out;
  }
  const u = document.createElement('u');
  u.textContent = text[at + 1];
  out.append(text.slice(0, at), u, text.slice(at + 2));
  if (control) control.accessKey = text[at + 1].toLowerCase();
  return out;
}

function section(title: string, id: string): HTMLFieldSetElement {
  const set = document.createElement('fieldset');
  set.className = 'form';
  set.id = id;
  const legend = document.createElement('legend');
  legend.textContent = title;
  set.append(legend);
  return set;
}

function note(text: string): HTMLParagraphElement {
  const p = document.createElement('p');
  p.className = 'note';
  p.textContent = text;
  return p;
}

function check(text: string, name: string, on: boolean, change: (on: boolean) => void): HTMLLabelElement {
  const label = document.createElement('label');
  label.className = 'check';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.name = name;
  box.checked = on;
  box.onchange = () => change(box.checked);
  label.append(box, caption(text, box));
  return label;
}

export async function showForms(host: FormsHost): Promise<void> {
  const forms = await host.engine.call<FormsState>('formsState');
  render(host, forms);
}

function render(host: FormsHost, s: FormsState): void {
  const { engine } = host;
  const redraw = async (next: FormsState) => {
    await host.changed();
    render(host, next);
  };
  const field = (f: FormFieldView): HTMLLabelElement => {
    const label = document.createElement('label');
    label.className = 'field';
    const input = document.createElement('input');
    input.name = f.name;
    input.value = f.text;
    input.inputMode = 'decimal';
    input.dataset.shown = f.text;
    // Escape puts back what the field showed, as in the desktop fields.
    input.onkeydown = (e) => {
      if (e.key !== 'Escape') return;
      input.value = input.dataset.shown ?? '';
      input.classList.remove('bad');
      host.showMessage('');
    };
    input.onchange = async () => {
      const { message, forms } = await engine.call<{ message: string; forms: FormsState }>(
        'setField', f.name, input.value);
      host.showMessage(message);
      input.classList.toggle('bad', message !== '');
      if (message) {
        input.focus();
        input.select();
        return;
      }
      await host.changed();
      // The stored value as the field shows it (an expression becomes its value).
      const shown = [...forms.prop, ...forms.csd];
      host.box.querySelectorAll<HTMLInputElement>('input[data-field]').forEach((other) => {
        const v = shown.find((x) => x.name === other.name);
        if (v) other.dataset.shown = v.text;
        if (v && other !== document.activeElement) other.value = v.text;
      });
      input.value = input.dataset.shown ?? input.value;
    };
    input.dataset.field = '';
    const text = document.createElement('span');
    text.append(caption(f.label, input));
    label.append(text, input);
    return label;
  };

  const out = document.createElement('div');
  out.className = 'forms';

  const title = section('Project Title', 'dlgTitle');
  const memo = document.createElement('input');
  memo.name = 'TitleMemo';
  memo.maxLength = s.titleMaxLength;
  memo.value = s.title;
  memo.className = 'wide';
  memo.onchange = async () => redraw(await engine.call<FormsState>('setTitle', memo.value));
  const memoLabel = document.createElement('label');
  memoLabel.className = 'stack';
  memoLabel.append(s.titleCaption, memo);
  title.append(memoLabel);

  const prop = section('Wall Properties', 'DlgProp');
  const [ni, ...restProp] = s.prop;
  prop.append(field(ni));
  const sect = document.createElement('div');
  sect.className = 'field';
  const sectButton = document.createElement('button');
  sectButton.textContent = 'Enter Section Data';
  sectButton.name = 'btnSect';
  sectButton.onclick = () => host.openTable('PileSect');
  sect.append('Wall Stiffness (EI)', sectButton);
  prop.append(sect);
  for (const f of restProp) {
    prop.append(field(f));
    for (const n of f.notes) prop.append(note(n));
  }

  const csd = section('Wall Configuration', 'dlgCSD');
  // Offered as the Data menu offers it: while the soil data are written.
  csd.disabled = !s.soilDataOffered;
  for (const f of s.csd) {
    csd.append(field(f));
    for (const n of f.notes) csd.append(note(n));
  }

  const options = section('Options', 'Options');
  const radios = (legend: string, name: string, items: { name: string; caption: string }[], value: number,
    choose: (code: number) => Promise<void>) => {
    const group = document.createElement('div');
    group.className = 'radios';
    group.setAttribute('role', 'radiogroup');
    group.setAttribute('aria-label', legend);
    const head = document.createElement('div');
    head.className = 'group';
    head.textContent = legend;
    group.append(head);
    items.forEach((item, i) => {
      const label = document.createElement('label');
      label.className = 'check';
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = name;
      radio.value = item.name;
      radio.checked = value === i + 1;
      radio.onchange = () => radio.checked && choose(i + 1);
      label.append(radio, caption(item.caption, radio));
      group.append(label);
    });
    return group;
  };
  options.append(
    radios('Units', 'OptionsUnits', s.unitItems, s.units, async (code) => {
      await host.unitsChanged(code);
      render(host, await engine.call<FormsState>('formsState'));
    }),
    radios('Earth-Pressure Options', 'OptionsKoutpt', s.pressureItems, s.pressureDistribution, async (code) =>
      redraw(await engine.call<FormsState>('choosePressure', code))),
    check('Generate &p-y Curves', 'OptionsKPYOP', s.generatePY, async (on) =>
      redraw(await engine.call<FormsState>('setGeneratePY', on))),
  );
  const apply = document.createElement('div');
  apply.className = 'apply';
  for (const a of s.apply) {
    const row = document.createElement('div');
    row.className = 'applyRow';
    const edit = document.createElement('button');
    edit.textContent = 'Edit…';
    edit.className = 'link';
    edit.dataset.table = a.table;
    edit.disabled = !a.on;
    edit.onclick = () => host.openTable(a.table);
    row.append(check(a.caption, a.name, a.on, async (on) =>
      redraw(await engine.call<FormsState>('setSwitch', a.name, on))), edit);
    apply.append(row);
  }
  options.append(apply);
  const longTerm = check('Conduct Short-Term and Long-Term &Analyses', 'OptionsLong', s.longTerm, async (on) =>
    redraw(await engine.call<FormsState>('setLongTerm', on)));
  longTerm.querySelector('input')!.disabled = s.stageCount > 1;
  options.append(longTerm);

  out.append(title, prop, csd, options, stagePanel(host, s, render));
  host.box.replaceChildren(out);
}

// The staged-construction panel: the dialog's box and count (applied with
// OK), the stage shown, and the Stage menu's two commands.
function stagePanel(host: FormsHost, s: FormsState, again: (h: FormsHost, s: FormsState) => void): HTMLElement {
  const { engine } = host;
  const set = section('Staged Construction Options', 'DlgStaged');
  const staged = document.createElement('input');
  staged.type = 'checkbox';
  staged.name = 'StageAnalysis';
  staged.checked = s.stageCount > 1;
  staged.disabled = s.longTerm;
  const boxLabel = document.createElement('label');
  boxLabel.className = 'check';
  boxLabel.append(staged, caption('Conduct &Staged-Construction Analysis', staged));
  const count = document.createElement('input');
  count.type = 'number';
  count.name = 'deStage';
  count.min = '2';
  count.max = String(s.maxStages);
  count.step = '1';
  count.value = String(s.stageCount);
  count.disabled = !staged.checked;
  staged.onchange = () => {
    if (staged.checked) {
      if (!(Number(count.value) > 1)) count.value = '2';
    } else {
      count.value = '1';
    }
    count.disabled = !staged.checked;
  };
  const countLabel = document.createElement('label');
  countLabel.className = 'field';
  countLabel.append(s.stageCountCaption, count);
  const ok = document.createElement('button');
  ok.textContent = 'OK';
  ok.name = 'btnOK';
  ok.disabled = s.longTerm;
  ok.onclick = async () => {
    const refused = await engine.call<string>('checkStageCount', count.value);
    if (refused) {
      host.showMessage(refused);
      count.focus();
      return;
    }
    const message = await host.setStageCount(Math.round(Number(count.value)));
    host.showMessage(message);
    again(host, await engine.call<FormsState>('formsState'));
  };
  const explanation = note(s.stagedExplanation);
  explanation.classList.add('explanation');
  set.append(explanation, boxLabel, countLabel, ok);
  if (s.stageCount > 1) {
    const stages = document.createElement('div');
    stages.className = 'stages';
    stages.setAttribute('role', 'group');
    stages.setAttribute('aria-label', 'Stage shown');
    for (let k = 1; k <= s.stageCount; ++k) {
      const b = document.createElement('button');
      b.textContent = `Stage ${k}`;
      b.dataset.stage = String(k);
      b.setAttribute('aria-pressed', String(k === s.currentStage));
      b.onclick = async () => {
        await host.switchToStage(k);
        again(host, await engine.call<FormsState>('formsState'));
      };
      stages.append(b);
    }
    const update = document.createElement('button');
    update.textContent = 'Update Current Stage';
    update.name = 'SaveCurrentStage';
    update.onclick = async () => again(host, await engine.call<FormsState>('updateCurrentStage'));
    const copy = document.createElement('button');
    copy.textContent = 'Copy Previous Stage';
    copy.name = 'CopyPreviousStage';
    copy.disabled = s.currentStage < 2;
    copy.onclick = async () => {
      const k = s.currentStage;
      if (!window.confirm(`Do you want to copy all information from Stage ${k - 1} to Stage ${k}`)) return;
      const { message } = await engine.call<{ message: string }>('copyPreviousStage');
      host.showMessage(message);
      await host.changed();
      again(host, await engine.call<FormsState>('formsState'));
    };
    stages.append(update, copy);
    set.append(stages, note(`Construction Stage Number: ${s.currentStage}`));
  }
  return set;
}

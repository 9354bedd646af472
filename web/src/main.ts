import './style.css';
import { Engine } from './engine';
import type { AnalysisResults, InputProblem, ProjectState, RunOutcome, TableView } from './engine_types';
import { download, openFile, saveFile } from './files';
import { exportWorkbook } from './workbook';
import { GraphView } from './graph_view';
import { showForms } from './forms';
import { forgetStageFolder, saveStageFiles } from './stage_save';
import { findAll } from './find';
import { drawSideView, type SidePrimitive } from './side_view';
import type { SceneData, View3d } from './view3d';

const engine = new Engine();
const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

let project: ProjectState;
let handle: FileSystemFileHandle | undefined;
let results: AnalysisResults | undefined;
// The table shown: component name and (row, column) pairs to a sub-table.
let shown: { name: string; path: number[]; title: string }[] = [];
let view: TableView | undefined;

function status(text: string): void {
  $('status').textContent = text;
}

function showMessage(text: string): void {
  const box = $('message');
  box.textContent = text;
  box.hidden = text === '';
}

function selectTab(tab: string): void {
  document.querySelectorAll<HTMLButtonElement>('[role=tab]').forEach((b) =>
    b.setAttribute('aria-selected', String(b.dataset.tab === tab)),
  );
  document.querySelectorAll<HTMLElement>('.pane').forEach((p) => (p.hidden = p.dataset.pane !== tab));
  if (tab === 'graphs') drawSelectedGraphs();
  if (tab === 'view3d') showScene();
  if (tab === 'side') showSideView();
}

function refreshState(s: ProjectState): void {
  project = s;
  const name = s.fileName ? s.fileName.replace(/^.*[\\/]/, '') : 'Untitled';
  $('title').textContent = name + (s.modified ? ' *' : '');
  document.title = `KESTRA - ${name}`;
  ($('units') as HTMLSelectElement).value = String(s.units);
  const stage = $<HTMLSelectElement>('stage');
  stage.innerHTML = '';
  for (let k = 1; k <= Math.max(1, s.stageCount); ++k) stage.add(new Option(String(k), String(k)));
  stage.value = String(Math.max(1, s.currentStage));
  stage.disabled = s.stageCount <= 1;
  const nav = $('tables');
  nav.innerHTML = '';
  const values = document.createElement('button');
  values.textContent = 'Values and Options';
  values.dataset.name = '';
  values.onclick = () => showValues();
  const forms = document.createElement('button');
  forms.textContent = 'Dialogs and Options';
  forms.dataset.name = '#forms';
  forms.onclick = () => showDialogs();
  nav.append(forms, values);
  for (const t of s.tables) {
    const b = document.createElement('button');
    b.textContent = t.title;
    b.dataset.name = t.name;
    b.onclick = () => showTable([{ name: t.name, path: [], title: t.title }]);
    // A table the options leave out (its Apply switch off, ...): disabled.
    b.disabled = s.notOffered.includes(t.name);
    nav.append(b);
  }
}

// Each table shown asks the worker for it; an answer that comes after a
// later request must not draw the older table over the newer one.
let tableRequests = 0;

async function showTable(stack: typeof shown, focus?: { row: number; col: number }): Promise<void> {
  const request = ++tableRequests;
  shown = stack;
  const top = stack[stack.length - 1];
  const answer = await engine.call<TableView>('table', top.name, top.path);
  if (request !== tableRequests) return;
  view = answer;
  selectTab('input');
  showMessage('');
  $('tableTitle').textContent = view.title;
  document.querySelectorAll<HTMLButtonElement>('#tables button').forEach((b) =>
    b.classList.toggle('active', b.dataset.name === stack[0].name),
  );
  const crumbs = $('tablePath');
  crumbs.innerHTML = '';
  stack.forEach((s, i) => {
    if (i === stack.length - 1) return;
    const a = document.createElement('button');
    a.className = 'link';
    a.textContent = `< ${s.title}`;
    a.onclick = () => showTable(stack.slice(0, i + 1));
    crumbs.append(a);
  });
  const tools = $('tableTools');
  tools.innerHTML = '';
  const rows = document.createElement('input');
  rows.type = 'number';
  rows.min = '0';
  if (view.maxRows > 0) rows.max = String(view.maxRows);
  rows.value = String(view.cells.length);
  rows.id = 'rowCount';
  rows.onchange = async () => {
    const message = await engine.call<string>('setRowCount', top.name, top.path, Number(rows.value));
    if (message) return showMessage(message);
    await afterEdit();
    showTable(shown);
  };
  const label = document.createElement('label');
  label.append('Rows ', rows);
  tools.append(label);
  renderGrid(view, focus);
}

function renderGrid(v: TableView, focus?: { row: number; col: number }): void {
  const grid = $('grid');
  const table = document.createElement('table');
  const head = table.createTHead().insertRow();
  head.insertCell().textContent = '';
  for (const c of v.columns) {
    const th = document.createElement('th');
    th.textContent = c.header.join(' ');
    if (c.unit) th.append(document.createElement('br'), `(${c.unit})`);
    head.append(th);
  }
  const body = table.createTBody();
  v.cells.forEach((row, r) => {
    const tr = body.insertRow();
    const label = document.createElement('th');
    label.textContent = String(r + 1);
    tr.append(label);
    row.forEach((text, c) => {
      const td = tr.insertCell();
      const column = v.columns[c];
      if (column.kind === 3) {
        const b = document.createElement('button');
        b.textContent = 'Edit…';
        b.className = 'sub';
        b.dataset.row = String(r);
        b.dataset.col = String(c);
        b.onclick = () => {
          const top = shown[shown.length - 1];
          showTable([...shown, { name: top.name, path: [...top.path, r, c], title: `${v.title} row ${r + 1}` }]);
        };
        td.append(b);
        return;
      }
      const input = document.createElement('input');
      input.value = text;
      input.dataset.row = String(r);
      input.dataset.col = String(c);
      input.setAttribute('aria-label', `${column.header.join(' ')} row ${r + 1}`);
      if (column.choices) input.title = column.choices.map((ch, i) => `${i + 1} ${ch}`).join('\n');
      input.onkeydown = (e) => cellKey(e, input);
      input.onchange = () => commitCell(input);
      td.append(input);
    });
  });
  grid.innerHTML = '';
  grid.append(table);
  if (focus) cellInput(focus.row, focus.col)?.focus();
}

function cellInput(row: number, col: number): HTMLInputElement | null {
  return document.querySelector<HTMLInputElement>(`#grid input[data-row="${row}"][data-col="${col}"]`);
}

// Typed text into the cell; a bad entry keeps the focus and shows why.
async function commitCell(input: HTMLInputElement): Promise<boolean> {
  const top = shown[shown.length - 1];
  const row = Number(input.dataset.row);
  const col = Number(input.dataset.col);
  if (!view || input.value === view.cells[row][col]) return true;
  const message = await engine.call<string>('setCell', top.name, top.path, row, col, input.value);
  if (message) {
    showMessage(message);
    input.classList.add('bad');
    input.focus();
    input.select();
    return false;
  }
  input.classList.remove('bad');
  showMessage('');
  const request = tableRequests;
  const answer = await engine.call<TableView>('table', top.name, top.path);
  // Another table was asked for meanwhile: this one's cells are gone.
  if (request !== tableRequests) {
    await afterEdit();
    return true;
  }
  view = answer;
  // The stored value as the table shows it (an expression becomes its value).
  view.cells.forEach((cells, r) =>
    cells.forEach((t, c) => {
      const other = cellInput(r, c);
      if (other && other !== document.activeElement) other.value = t;
    }),
  );
  input.value = view.cells[row][col];
  await afterEdit();
  return true;
}

// Enter and the arrow keys move as in the desktop tables; Escape undoes.
async function cellKey(e: KeyboardEvent, input: HTMLInputElement): Promise<void> {
  const row = Number(input.dataset.row);
  const col = Number(input.dataset.col);
  const moves: Record<string, [number, number]> = {
    Enter: [e.shiftKey ? -1 : 1, 0],
    ArrowDown: [1, 0],
    ArrowUp: [-1, 0],
  };
  if (e.key === 'Escape' && view) {
    input.value = view.cells[row][col];
    input.classList.remove('bad');
    showMessage('');
    return;
  }
  let move = moves[e.key];
  if (!move && (e.key === 'ArrowRight' || e.key === 'ArrowLeft')) {
    const atEdge = e.key === 'ArrowRight' ? input.selectionStart === input.value.length : input.selectionStart === 0;
    if (atEdge && input.selectionStart === input.selectionEnd) move = [0, e.key === 'ArrowRight' ? 1 : -1];
  }
  if (!move) return;
  e.preventDefault();
  if (!(await commitCell(input))) return;
  let next: HTMLInputElement | null = null;
  for (let r = row + move[0], c = col + move[1]; ; r += move[0], c += move[1]) {
    if (!view || r < 0 || r >= view.cells.length || c < 0 || c >= view.columns.length) break;
    next = cellInput(r, c);
    if (next) break;
  }
  next?.focus();
  next?.select();
}

async function afterEdit(): Promise<void> {
  // The last check's problems no longer describe the data.
  $('problems').hidden = true;
  refreshState(await engine.call<ProjectState>('state'));
  keepShownTableMarked();
}

function keepShownTableMarked(): void {
  if (!shown.length) return;
  document.querySelectorAll<HTMLButtonElement>('#tables button').forEach((b) =>
    b.classList.toggle('active', b.dataset.name === shown[0].name),
  );
}

// The work area for a panel that is no table: `name` marks its entry.
function showPanel(title: string, name: string): void {
  shown = [];
  view = undefined;
  selectTab('input');
  showMessage('');
  $('tableTitle').textContent = title;
  $('tablePath').innerHTML = '';
  $('tableTools').innerHTML = '';
  document.querySelectorAll<HTMLButtonElement>('#tables button').forEach((b) =>
    b.classList.toggle('active', b.dataset.name === name),
  );
}

// The values outside the tables, each a field taking an expression.
function showValues(): void {
  showPanel('Values and Options', '');
  const form = document.createElement('div');
  form.className = 'values';
  for (const [name, value] of Object.entries(project.scalars)) {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.value = value;
    input.name = name;
    input.onchange = async () => {
      const message = await engine.call<string>('setScalar', name, input.value);
      showMessage(message);
      input.classList.toggle('bad', message !== '');
      if (message) return input.focus();
      await afterEdit();
      input.value = project.scalars[name];
    };
    label.append(name.replace(/_/g, ' '), input);
    form.append(label);
  }
  $('grid').innerHTML = '';
  $('grid').append(form);
}

// The dialogs and options as forms (forms.ts).
function showDialogs(): Promise<void> {
  showPanel('Dialogs and Options', '#forms');
  return showForms({
    engine,
    box: $('grid'),
    showMessage,
    changed: afterEdit,
    openTable: (name) => {
      const t = project.tables.find((x) => x.name === name);
      if (t) showTable([{ name: t.name, path: [], title: t.title }]);
    },
    unitsChanged: async (units) => refreshState(await engine.call<ProjectState>('setUnits', units)),
    setStageCount: async (count) => {
      const { message, state } = await engine.call<{ message: string; state: ProjectState }>('setStageCount', count);
      refreshState(state);
      return message;
    },
    switchToStage: async (stage) => refreshState(await engine.call<ProjectState>('switchToStage', stage)),
  });
}

async function confirmDiscard(): Promise<boolean> {
  if (!project?.modified) return true;
  return window.confirm('The project has changed. Discard the changes?');
}

async function newProject(): Promise<void> {
  if (!(await confirmDiscard())) return;
  handle = undefined;
  forgetStageFolder();
  results = undefined;
  clearResults();
  refreshState(await engine.call<ProjectState>('newProject'));
  showValues();
  status('New project');
}

async function open(): Promise<void> {
  if (!(await confirmDiscard())) return;
  const file = await openFile($('fileInput') as HTMLInputElement);
  if (!file) return;
  const { message, state } = await engine.call<{ message: string; state: ProjectState }>('open', file.text, file.name);
  handle = file.name.toLowerCase().endsWith('.ks5d') ? file.handle : undefined;
  forgetStageFolder();
  results = undefined;
  clearResults();
  refreshState(state);
  if (message) window.alert(message);
  if (state.tables.length) showTable([{ name: state.tables[0].name, path: [], title: state.tables[0].title }]);
  status(`Opened ${file.name}`);
}

async function save(as: boolean): Promise<void> {
  const text = await engine.call<string>('fileText');
  let name = (project.fileName || 'Untitled.ks5d').replace(/^.*[\\/]/, '').replace(/\.(ks4d|ksd)$/i, '.ks5d');
  const written = await saveFile(name, text, as ? undefined : handle);
  if (!written) return;
  handle = written.handle;
  name = written.name;
  refreshState(await engine.call<ProjectState>('markSaved', name));
  // Save As may go to another folder: its stage files go beside it.
  if (as) forgetStageFolder();
  const stages = await saveStageFiles(engine, $('stageFiles'), handle);
  status(`Saved ${name}${stages}`);
}

function clearResults(): void {
  $('report').textContent = '';
  $('notes').textContent = '';
  $('summary').innerHTML = '';
  $('graphs').innerHTML = '';
  $('problems').hidden = true;
}

function showProblems(problems: InputProblem[]): void {
  const box = $('problems');
  box.innerHTML = '';
  box.hidden = problems.length === 0;
  for (const p of problems) {
    const line = document.createElement('div');
    line.className = p.severity;
    const where = p.table ? `${p.table}${p.row >= 0 ? `, row ${p.row + 1}` : ''}: ` : '';
    line.textContent = `${p.severity === 'error' ? 'Error' : 'Warning'}${p.stage ? ` (stage ${p.stage})` : ''} — ${where}${p.message}`;
    if (p.root) {
      line.classList.add('jump');
      line.onclick = () => goToProblem(p);
    }
    box.append(line);
  }
}

// Shows the offending cell: its table, the sub-table path, the cell focused.
async function goToProblem(p: InputProblem): Promise<void> {
  if (p.stage && p.stage !== project.currentStage) {
    refreshState(await engine.call<ProjectState>('switchToStage', p.stage));
  }
  const root = project.tables.find((t) => t.name === p.root);
  if (!root) return;
  const stack = [{ name: root.name, path: [] as number[], title: root.title }];
  for (let i = 0; i + 1 < p.path.length; i += 2) {
    stack.push({ name: root.name, path: p.path.slice(0, i + 2), title: p.table });
  }
  await showTable(stack, p.row >= 0 ? { row: p.row, col: Math.max(0, p.column) } : undefined);
  showMessage(p.message);
}

async function run(): Promise<void> {
  const active = document.activeElement as HTMLInputElement | null;
  if (active?.dataset?.row && !(await commitCell(active))) return;
  status('Running…');
  $('run').setAttribute('disabled', '');
  try {
    const outcome = await engine.call<RunOutcome>('run');
    showProblems(outcome.problems);
    if (!outcome.results) {
      status('The data need attention before a run.');
      const first = outcome.problems.find((p) => p.severity === 'error');
      if (first) goToProblem(first);
      return;
    }
    results = outcome.results;
    $('report').textContent = results.report;
    $('notes').textContent = results.notes;
    renderSummary(results);
    status(
      results.error
        ? `The analysis stopped: ${results.error}`
        : `Analysed in ${outcome.milliseconds?.toFixed(0)} ms`,
    );
    selectTab(results.error ? 'report' : 'summary');
  } catch (e) {
    status(`The engine failed: ${(e as Error).message}`);
  } finally {
    $('run').removeAttribute('disabled');
  }
}

// The library's summary, as the desktop program's Results Summary window
// shows it; a stage that did not close or lost stability is named at its
// head, and the warnings follow the table.
function renderSummary(r: AnalysisResults): void {
  const box = $('summary');
  box.innerHTML = '';
  const bad = r.error !== '' || r.problems.some((p) => !p.closed || p.unstable || p.warnings.length > 0);
  const copy = document.createElement('button');
  copy.className = 'no-print';
  copy.textContent = 'Copy';
  copy.onclick = () => void navigator.clipboard?.writeText(r.summary).then(() => status('The summary is on the clipboard.'));
  const pre = document.createElement('pre');
  pre.className = bad ? 'text attention' : 'text';
  pre.textContent = r.summary;
  box.append(copy, pre);
}

let graphView: GraphView | undefined;

function drawSelectedGraphs(): void {
  if (!results) return;
  graphView ??= new GraphView($('graphs'), engine, results.plot);
  void graphView.show(results.plot);
}

async function showSideView(): Promise<void> {
  const box = $('sideView');
  const width = Math.max(320, Math.floor(box.clientWidth));
  const height = Math.max(240, Math.floor(box.clientHeight));
  drawSideView(box, await engine.call<SidePrimitive[]>('sideView', width, height), width, height);
}

let view3d: View3d | undefined;

// The scene of the project shown, deformed after a run.
async function showScene(): Promise<void> {
  // three.js loads with the first look at the view, not with the page.
  if (!view3d) {
    const { View3d: View } = await import('./view3d');
    view3d ??= new View($('view3d'));
  }
  const deformed = ($('deformed') as HTMLInputElement).checked;
  const factor = Number(($('factor') as HTMLInputElement).value) || 1;
  const data = await engine.call<SceneData>('scene', results?.plot ?? '', deformed, factor);
  $('sceneNote').textContent = data.error
    ? data.error
    : data.deformed
      ? ''
      : results
        ? ''
        : 'Run the analysis to see the deformed wall.';
  view3d.show(data);
}

// The table or panel shown, again after the units or the stage changed.
function redrawShown(): void {
  if (shown.length) showTable(shown);
  else if (document.querySelector('#tables button.active')?.getAttribute('data-name') === '#forms') showDialogs();
  else showValues();
}

function bind(): void {
  $('new').onclick = () => newProject();
  $('open').onclick = () => open();
  $('save').onclick = () => save(false);
  $('saveAs').onclick = () => save(true);
  $('run').onclick = () => run();
  $('print').onclick = () => window.print();
  $('units').onchange = async () => {
    refreshState(await engine.call<ProjectState>('setUnits', Number(($('units') as HTMLSelectElement).value)));
    redrawShown();
  };
  $('stage').onchange = async () => {
    refreshState(await engine.call<ProjectState>('switchToStage', Number(($('stage') as HTMLSelectElement).value)));
    redrawShown();
  };
  $('deformed').onchange = () => showScene();
  $('factor').onchange = () => showScene();
  // The three files the desktop program writes beside the input file.
  const stem = () => (project.fileName || 'Untitled.ks5d').replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
  $('getReport').onclick = () => results && download(stem() + '.ks5o', results.report);
  $('getPlot').onclick = () => results && download(stem() + '.ks5p', results.plot);
  $('getNotes').onclick = () => results && download(stem() + '.ks5r', results.notes);
  $('exportWorkbook').onclick = () =>
    results
      ? exportWorkbook(engine, results.plot, stem()).then(status, (e) => status(`The workbook could not be written: ${e}`))
      : status('Run the analysis first: the workbook holds the graphs of a run.');
  document.querySelectorAll<HTMLButtonElement>('[role=tab]').forEach((b) => (b.onclick = () => selectTab(b.dataset.tab!)));
  const find = $<HTMLInputElement>('find');
  let hit = 0;
  const search = (advance: boolean) => {
    hit = advance ? hit + 1 : 0;
    const n = findAll($('report'), find.value, hit);
    $('findCount').textContent = find.value ? `${n ? (hit % n) + 1 : 0} of ${n}` : '';
  };
  find.oninput = () => search(false);
  find.onkeydown = (e) => {
    if (e.key === 'Enter') search(true);
  };
  $('findNext').onclick = () => search(true);
  window.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && e.key === 's') {
      e.preventDefault();
      save(e.shiftKey);
    } else if ((e.ctrlKey || e.metaKey) && e.key === 'o') {
      e.preventDefault();
      open();
    } else if ((e.ctrlKey || e.metaKey) && e.key === 'f' && !$('report').closest('.pane')!.hasAttribute('hidden')) {
      e.preventDefault();
      find.focus();
    } else if (e.key === 'F9') {
      e.preventDefault();
      run();
    }
  });
  window.addEventListener('beforeunload', (e) => {
    if (project?.modified) e.preventDefault();
  });
}

async function start(): Promise<void> {
  bind();
  refreshState(await engine.call<ProjectState>('state'));
  showValues();
  status('Ready');
  document.body.dataset.ready = 'true';
  if ('serviceWorker' in navigator && location.protocol !== 'file:' && import.meta.env.PROD) {
    navigator.serviceWorker.register('./sw.js').catch(() => status('Ready (no offline copy)'));
  }
}

start();

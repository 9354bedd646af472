// Runs the engine and holds the project, off the page's thread: the page
// stays live during an analysis. Requests are {id, method, args}; each
// answer is {id, result} or {id, error}.
/// <reference lib="webworker" />
import { rows } from './results';
import { formMethods, tablesNotOffered } from './forms_worker';
import type { ProjectState, RunOutcome } from './engine_types';

declare function importScripts(...urls: string[]): void;
declare function createKestra(options?: object): Promise<any>;

// The engine lies in engine/ beside the page; this script one folder down
// (assets/ when built, src/ when served by Vite).
const engineFolder = new URL('../engine/', self.location.href).href;
importScripts(engineFolder + 'kestra.js');

let kestra: any;
let project: any;

function state(): ProjectState {
  return {
    fileName: project.fileName(),
    modified: project.modified(),
    units: project.units(),
    stageCount: project.stageCount(),
    currentStage: project.currentStage(),
    tables: project.tables(),
    scalars: project.scalars(),
    notOffered: tablesNotOffered(project),
  };
}

// The name the graphs read the project's text under: it is always the
// current format's text, whatever file it came from.
function baseName(): string {
  return (project.fileName() || 'Untitled').replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '') + '.ks5d';
}

// `date` fixes the report's date (tests); absent, the engine takes now.
function run(date?: object): RunOutcome {
  const problems = project.validate();
  if (problems.some((p: { severity: string }) => p.severity === 'error')) return { problems };
  const text = project.fileText();
  const name = project.fileName() || 'Untitled.ks5d';
  const started = performance.now();
  const results = rows(kestra.analyse(text, name.replace(/^.*[\\/]/, ''), date ?? null));
  return { problems, results, milliseconds: performance.now() - started };
}

const methods: Record<string, (...args: any[]) => unknown> = {
  state,
  newProject: () => (project.newProject(), state()),
  open: (text: string, name: string) => ({ message: project.open(text, name), state: state() }),
  fileText: () => project.fileText(),
  stageTexts: () => {
    const out: { name: string; text: string }[] = [];
    for (let k = 2; k <= project.stageCount(); ++k) {
      out.push({ name: project.stageFileName(k), text: project.stageText(k) });
    }
    return out;
  },
  markSaved: (name: string) => (project.setFileName(name), project.markSaved(), state()),
  table: (name: string, path: number[]) => project.table(name, path),
  setCell: (name: string, path: number[], row: number, col: number, text: string) =>
    project.setCell(name, path, row, col, text),
  setRowCount: (name: string, path: number[], rows: number) =>
    project.setRowCount(name, path, rows),
  setScalar: (name: string, text: string) => project.setScalar(name, text),
  setUnits: (units: number) => (project.setUnits(units), state()),
  switchToStage: (stage: number) => (project.switchToStage(stage), state()),
  setStageCount: (count: number) => ({ message: project.setStageCount(count), state: state() }),
  validate: () => project.validate(),
  sideView: (width: number, height: number) => project.sideView(width, height),
  scene: (plot: string, deformed: boolean, factor: number) => project.scene(plot, deformed, factor),
  // The workbook of a run's graphs, for the project as Save writes it.
  workbook: (plot: string) =>
    kestra.workbook(project.fileText(), (project.fileName() || 'Untitled.ks5d').replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '.ks5d'), plot),
  ...formMethods(() => project),
  run,
  graphList: (plot: string) => JSON.parse(kestra.graphList(plot, project.fileText(), baseName())),
  graphScene: (plot: string, options: object) =>
    JSON.parse(kestra.graphScene(plot, project.fileText(), baseName(), options)),
  analyseText: (text: string, name: string, date?: object) => rows(kestra.analyse(text, name, date ?? null)),
};

const ready = createKestra({ locateFile: (file: string) => engineFolder + file }).then((module: any) => {
  kestra = module;
  project = new kestra.Project();
});

self.onmessage = async (event: MessageEvent) => {
  const { id, method, args } = event.data as { id: number; method: string; args: unknown[] };
  try {
    await ready;
    const fn = methods[method];
    if (!fn) throw new Error(`no method ${method}`);
    (self as unknown as Worker).postMessage({ id, result: fn(...args) });
  } catch (e) {
    const message =
      typeof e === 'number' && kestra ? kestra.getExceptionMessage?.(e) ?? `engine fault ${e}` : String(e);
    (self as unknown as Worker).postMessage({ id, error: message });
  }
};

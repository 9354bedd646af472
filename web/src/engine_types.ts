// What the WebAssembly module hands back (web/src/kestra_web.cpp).

export interface ColumnInfo {
  header: string[];
  kind: number; // 0 choice, 1 integer, 2 float, 3 sub-table, 4 text
  unit: string;
  choices?: string[];
}

export interface TableView {
  title: string;
  minRows: number;
  maxRows: number;
  rowGroup: number;
  columns: ColumnInfo[];
  cells: string[][];
  subTables: [number, number][];
}

export interface TableEntry {
  name: string;
  title: string;
  rows: number;
}

export interface InputProblem {
  severity: 'error' | 'warning';
  table: string;
  component: string;
  root: string;
  path: number[];
  row: number;
  column: number;
  columnCaption: string;
  field: string;
  stage: number;
  message: string;
}

export interface ProblemResults {
  title: string;
  iterations: number;
  closed: boolean;
  offCurve: boolean;
  unstable: boolean;
  exceedCount: number;
  openCount: number;
  unitSystem: number;
  units: { length: string; force: string; moment: string; ei: string; lineLoad: string };
  warnings: string[];
  // station, depth, deflection, slope, moment, shear, net reaction, EI
  stations: number[][];
  pressure: number[][];
  pyCurves: { station: number; depth: number; y: number[]; p: number[] }[];
}

export interface AnalysisResults {
  report: string;
  plot: string;
  notes: string;
  summary: string; // the library's results summary, fixed-width text
  console: string;
  error: string;
  problems: ProblemResults[];
}

// The state the page shows after each call.
export interface ProjectState {
  fileName: string;
  modified: boolean;
  units: number;
  stageCount: number;
  currentStage: number;
  tables: TableEntry[];
  scalars: Record<string, string>;
  // Tables the options leave out now (an Apply switch off, ...).
  notOffered: string[];
}

export interface RunOutcome {
  problems: InputProblem[];
  results?: AnalysisResults;
  milliseconds?: number;
}

// The workbook export: the graphs of the last run as an .xlsx workbook
// (an index sheet, and per graph its data and a chart), made by the engine
// module as the desktop program's export makes it; saved where the user
// chooses, or downloaded where the browser cannot write files.
import type { Engine } from './engine';
import { saveFile, type FileKinds } from './files';

export interface WorkbookFile {
  error: string;
  file: Uint8Array;
}

const workbookTypes: FileKinds = [
  {
    description: 'Excel Workbook',
    accept: {
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet': ['.xlsx'],
    },
  },
];

// The status line's text afterwards: what was written, or why nothing was.
export async function exportWorkbook(engine: Engine, plot: string, stem: string): Promise<string> {
  const made = await engine.call<WorkbookFile>('workbook', plot);
  if (made.error) return `The workbook could not be written: ${made.error}`;
  const written = await saveFile(`${stem}.xlsx`, made.file, undefined, workbookTypes);
  return written ? `Exported the graphs to ${written.name}` : '';
}

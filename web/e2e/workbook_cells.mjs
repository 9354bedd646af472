// What a spreadsheet reader sees of a workbook file (its bytes): sheets,
// cells, links and chart series, read by workbook_cells.py with openpyxl.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const script = path.join(path.dirname(fileURLToPath(import.meta.url)), 'workbook_cells.py');

export function workbookSeen(bytes) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kestra-workbook-'));
  try {
    const file = path.join(folder, 'book.xlsx');
    writeFileSync(file, bytes);
    return JSON.parse(execFileSync('/usr/bin/python3', [script, file], { encoding: 'utf8' }));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// A staged project's stage files beside the input data file, named as the
// desktop program names them (Wall.st1 ... Wall.st5). Where the browser can
// write a folder, the folder is asked for once and the files written in
// place, those of stages no longer there deleted; elsewhere each is offered
// as a download link (a page may not start several downloads at once).
import type { Engine } from './engine';
import { download, writeBytes } from './files';

export interface StageFile {
  name: string;
  text: string;
}

const w = window as any;
let folder: FileSystemDirectoryHandle | undefined;

const baseName = (name: string) => name.replace(/^.*[\\/]/, '');

// Forgets the folder: a project opened or made anew asks again.
export function forgetStageFolder(): void {
  folder = undefined;
}

// Writes the stage files; `links` gets the download links when the browser
// cannot write them. Returns what happened, for the status line.
export async function saveStageFiles(engine: Engine, links: HTMLElement, near?: FileSystemFileHandle): Promise<string> {
  links.replaceChildren();
  links.hidden = true;
  const stages = await engine.call<StageFile[]>('allStageTexts');
  if (typeof w.showDirectoryPicker === 'function') {
    if (!folder && stages.length) {
      try {
        folder = await w.showDirectoryPicker({ id: 'kestra-stages', mode: 'readwrite', startIn: near });
      } catch (e) {
        if ((e as DOMException).name !== 'AbortError') throw e;
      }
    }
    if (folder) {
      for (const s of stages) {
        const file = await folder.getFileHandle(baseName(s.name), { create: true });
        await writeBytes(file, s.text);
      }
      // The files of stages above the count go, as the desktop deletes them.
      const stem = stages.length ? baseName(stages[0].name).replace(/\.st\d$/, '') : '';
      for (let k = stages.length + 1; stem && k <= 5; ++k) {
        await folder.removeEntry(`${stem}.st${k}`).catch(() => undefined);
      }
      return stages.length ? ` and ${stages.length} stage files in ${folder.name}` : '';
    }
  }
  if (!stages.length) return '';
  links.hidden = false;
  links.append('Stage files to keep beside it: ');
  for (const stage of stages) {
    const b = document.createElement('button');
    b.className = 'link';
    b.textContent = baseName(stage.name);
    b.onclick = () => download(b.textContent!, stage.text);
    links.append(b);
  }
  return '';
}

// Open and save on the user's own disk: the File System Access API where
// the browser has it, a file input and a download where it has not.
import { bytesToText, textToBytes } from './engine';

const types = [
  {
    description: 'KESTRA input data files',
    accept: { 'application/octet-stream': ['.ks5d', '.ks4d', '.ksd'] as `.${string}`[] },
  },
];

export interface OpenedFile {
  name: string;
  text: string;
  handle?: FileSystemFileHandle;
}

const w = window as any;

export async function openFile(input: HTMLInputElement): Promise<OpenedFile | undefined> {
  if (typeof w.showOpenFilePicker === 'function') {
    try {
      const [handle] = await w.showOpenFilePicker({ types, multiple: false });
      const file: File = await handle.getFile();
      return { name: file.name, text: bytesToText(new Uint8Array(await file.arrayBuffer())), handle };
    } catch (e) {
      if ((e as DOMException).name === 'AbortError') return undefined;
      throw e;
    }
  }
  return new Promise((resolve) => {
    input.value = '';
    input.onchange = async () => {
      const file = input.files?.[0];
      if (!file) return resolve(undefined);
      resolve({ name: file.name, text: bytesToText(new Uint8Array(await file.arrayBuffer())) });
    };
    input.click();
  });
}

export function download(name: string, text: string): void {
  const url = URL.createObjectURL(new Blob([textToBytes(text)], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// Writes to `handle`, or asks for a place (Save As); without the API the
// file is downloaded. Returns the handle and name written, undefined when
// the user cancelled.
export async function saveFile(
  name: string,
  text: string,
  handle?: FileSystemFileHandle,
): Promise<{ name: string; handle?: FileSystemFileHandle } | undefined> {
  if (!handle && typeof w.showSaveFilePicker === 'function') {
    try {
      handle = await w.showSaveFilePicker({ suggestedName: name, types });
    } catch (e) {
      if ((e as DOMException).name === 'AbortError') return undefined;
      throw e;
    }
  }
  if (handle) {
    await writeBytes(handle, text);
    return { name: handle.name, handle };
  }
  download(name, text);
  return { name };
}

export async function writeBytes(handle: FileSystemFileHandle, text: string): Promise<void> {
  const writable = await (handle as any).createWritable();
  await writable.write(textToBytes(text));
  await writable.close();
}

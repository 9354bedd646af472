// Open and save on the user's own disk: the File System Access API where
// the browser has it, a file input and a download where it has not.
import { bytesToText, textToBytes } from './engine';

// The kinds of file a picker offers.
export type FileKinds = { description: string; accept: Record<string, `.${string}`[]> }[];

const types: FileKinds = [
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

// A file's contents: text of one character per byte, or the bytes.
type Contents = string | Uint8Array;
const asBytes = (data: Contents) => (typeof data === 'string' ? textToBytes(data) : data);

export function download(name: string, data: Contents): void {
  const url = URL.createObjectURL(new Blob([asBytes(data)], { type: 'application/octet-stream' }));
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
// the user cancelled. `kinds` are the file types the picker offers.
export async function saveFile(
  name: string,
  data: Contents,
  handle?: FileSystemFileHandle,
  kinds: FileKinds = types,
): Promise<{ name: string; handle?: FileSystemFileHandle } | undefined> {
  if (!handle && typeof w.showSaveFilePicker === 'function') {
    try {
      handle = await w.showSaveFilePicker({ suggestedName: name, types: kinds });
    } catch (e) {
      if ((e as DOMException).name === 'AbortError') return undefined;
      throw e;
    }
  }
  if (handle) {
    await writeBytes(handle, data);
    return { name: handle.name, handle };
  }
  download(name, data);
  return { name };
}

export async function writeBytes(handle: FileSystemFileHandle, data: Contents): Promise<void> {
  const writable = await (handle as any).createWritable();
  await writable.write(asBytes(data));
  await writable.close();
}

// The page's side of the worker: each call is a promise of its answer.
export class Engine {
  private worker: Worker;
  private next = 1;
  private pending = new Map<number, { resolve: (v: any) => void; reject: (e: Error) => void }>();

  constructor() {
    this.worker = new Worker(new URL('./worker.ts', import.meta.url), { type: 'classic' });
    this.worker.onmessage = (event: MessageEvent) => {
      const { id, result, error } = event.data;
      const p = this.pending.get(id);
      if (!p) return;
      this.pending.delete(id);
      this.showBusy();
      if (error !== undefined) p.reject(new Error(error));
      else p.resolve(result);
    };
  }

  // The calls under way, on the page's body (data-busy): the page's tests
  // wait for 0.
  private showBusy(): void {
    document.body.dataset.busy = String(this.pending.size);
  }

  call<T>(method: string, ...args: unknown[]): Promise<T> {
    const id = this.next++;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.showBusy();
      this.worker.postMessage({ id, method, args });
    });
  }
}

export { bytesToText, textToBytes } from './bytes';

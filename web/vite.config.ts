import { readdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { defineConfig } from 'vitest/config';
import type { Plugin } from 'vite';

// The service worker caches what the build wrote: list it in files.json.
function offlineList(): Plugin {
  return {
    name: 'offline-list',
    apply: 'build',
    closeBundle() {
      const dist = path.resolve(__dirname, 'dist');
      const files: string[] = [];
      const walk = (dir: string) => {
        for (const name of readdirSync(dir)) {
          const full = path.join(dir, name);
          if (statSync(full).isDirectory()) walk(full);
          else files.push('./' + path.relative(dist, full).split(path.sep).join('/'));
        }
      };
      walk(dist);
      writeFileSync(path.join(dist, 'files.json'), JSON.stringify(files.filter((f) => f !== './sw.js').sort()));
    },
  };
}

// Static files only, with relative paths, so the folder opens from any
// server path; the engine (public/engine, from scripts/build-web.sh) is
// copied as it is.
export default defineConfig({
  base: './',
  worker: { format: 'iife' },
  build: { target: 'es2022', outDir: 'dist', emptyOutDir: true },
  plugins: [offlineList()],
  // Unit tests of the page's TypeScript; the engine's and the page's own
  // tests run under node --test (web/test, web/e2e).
  test: { include: ['unit/**/*.test.ts'] },
});

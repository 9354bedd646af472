// Keeps the page working offline: every file of the folder is cached on
// first visit (the list comes from the built page), then served from the
// cache first.
const CACHE = 'kestra-v1';

self.addEventListener('install', (event) => {
  event.waitUntil(
    fetch('./files.json')
      .then((r) => r.json())
      .then((files) => caches.open(CACHE).then((c) => c.addAll(['./', ...files])))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.match(event.request, { ignoreSearch: true }).then((hit) => hit ?? fetch(event.request)),
  );
});

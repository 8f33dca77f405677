// The edition kept for reading offline. Each build names its own cache by
// the hash of its files' contents, so a new build's worker replaces the old
// cache whole. Files are kept as the reader meets them, and the rest of the
// edition once the page says its visit is under way ('cache-all').
const VERSION = '@VERSION@';
const FILES = [/* @FILES@ */];
const CACHE = 'quillmoor-' + VERSION;
const scope = new URL(self.registration.scope);
const KEPT = new Set(FILES.map(f => new URL(f, scope).href));

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', e => e.waitUntil((async () => {
  await caches.open(CACHE);
  for (const name of await caches.keys()) {
    if (name.startsWith('quillmoor-') && name !== CACHE) await caches.delete(name);
  }
  await self.clients.claim();
})()));

// The page's own address (with or without its place in the issue) is its
// index.html.
function keyOf(request) {
  const url = new URL(request.url);
  url.hash = '';
  url.search = '';
  if (url.href === scope.href) url.pathname += 'index.html';
  return url.href;
}

self.addEventListener('fetch', e => {
  if (e.request.method !== 'GET') return;
  const key = keyOf(e.request);
  if (!KEPT.has(key)) return;
  e.respondWith((async () => {
    const kept = await caches.match(key, { cacheName: CACHE });
    if (kept) return kept;
    const res = await fetch(e.request);
    if (res.ok && res.status === 200) e.waitUntil(keep(key, res.clone()));
    return res;
  })());
});

// A file kept, unless a newer build's worker has dropped this cache since
// (which would otherwise be made again).
async function keep(href, res) {
  if (!(await caches.has(CACHE))) return false;
  await (await caches.open(CACHE)).put(href, res);
  return true;
}

async function cacheAll() {
  for (const href of KEPT) {
    if (await caches.match(href, { cacheName: CACHE })) continue;
    try {
      const res = await fetch(href);
      if (res.ok && !(await keep(href, res))) return false;
    } catch {
      return false;  // offline again: the rest another time
    }
  }
  for (const client of await self.clients.matchAll()) client.postMessage('cached-all');
  return true;
}
self.addEventListener('message', e => { if (e.data === 'cache-all') e.waitUntil(cacheAll()); });

// The offline copy of the game: on install, this build's files go into a cache named after the
// build's version (written in when the site is built, so a new build is a new service worker); on
// activation the caches of other builds are deleted. Requests for the site's own files are answered
// from the cache, the build's files all from the same build; anything else goes to the network.
// The files only some pages need (the tall phone's pictures) go into the cache when first fetched.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'glowparlour-' + VERSION;
const FILES = @FILES@;
const ON_DEMAND_FILES = @ON_DEMAND_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // Revalidated against the browser's own copies (the page has just fetched them): 304s, not a
    // second download.
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('glowparlour-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const keep = ON_DEMAND_FILES.some((f) => new URL(f, self.location).pathname === new URL(request.url).pathname);
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((cached) => cached || fetch(request).then((response) => {
      if (keep && response.ok) return cache.put(request, response.clone()).then(() => response);
      return response;
    }))));
});

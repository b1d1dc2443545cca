// The site's service worker: it keeps the site's files for offline use and
// takes a new version when the site changes. web/site/make_site.js writes
// the line below into the site's copy: the site's files and a hash of them,
// so that a changed site gives a changed worker, which the browser installs
// at the next visit.
'use strict';
const site = {version: '', files: []};

const cachePrefix = 'vexlar-calc-';
const cacheName = cachePrefix + site.version;

// A new version keeps all of its files first, fetched past the HTTP cache,
// and takes over at once: the page is one file, so an open one needs
// nothing more from the site.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(site.files.map((file) => new Request(file, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

// Then the caches of older versions go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page from the network when it answers, so that a visit online gets
// the site as it is now, and from the cache when it does not; the manifest
// and icons from the cache.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.open(cacheName).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((kept) => kept || cache.match('./')))));
    return;
  }
  event.respondWith(caches.open(cacheName).then((cache) =>
    cache.match(request).then((kept) => kept || fetch(request))));
});

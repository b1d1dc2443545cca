// The site's service worker: it keeps the site's files for offline use and
// takes a new version when the site changes. web/site/make_site.js writes
// the line below into the site's copy: the site's files, each {url,
// integrity} with its SHA-256, and a hash of them all, so that a changed
// site gives a changed worker.
'use strict';
const site = {version: '', files: []};

const cachePrefix = 'vexlar-calc-';
const cacheName = cachePrefix + site.version;
// The worker's folder is the site's: './' there is the page, kept once, and
// index.html is the same page.
const siteFolder = new URL('./', self.location.href).href;
const keptUrls = new Set(site.files.map((file) => new URL(file.url, siteFolder).href));

// A new version keeps all of its files first, fetched past the HTTP cache,
// and takes over at once: the page is one file, so an open one needs
// nothing more from the site. Should any file not come, come with an error
// status, or come with other bytes than this version's (a host's edge
// cache still serving the version before), the version is not installed:
// the one kept stays whole, and the browser tries the new one again on a
// later visit.
self.addEventListener('install', (event) => {
  const requests = site.files.map((file) => new Request(file.url, {cache: 'reload', integrity: file.integrity}));
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(requests))
    .catch((error) => caches.delete(cacheName).then(() => { throw error; }))
    .then(() => self.skipWaiting()));
});

// Then the caches of older versions go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The URL under which a request's file is kept, or null for one the site
// does not keep.
function keptUrl(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.href === siteFolder + 'index.html')
    return siteFolder;
  return keptUrls.has(url.href) ? url.href : null;
}

// The site's files come from the cache at once, whatever the host does: a
// host that is slow, down or answering with an error never keeps the
// calculator from opening. A new version comes by the worker itself: the
// browser fetches this script anew on a visit, and a changed one installs
// the new files beside the page in use, for the visit after. Anything else
// goes to the network as it would without a worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = request.method === 'GET' ? keptUrl(request) : null;
  if (url === null)
    return;
  // Matched in this version's cache without opening it: opening would make
  // the cache anew where it is gone (deleted by a newer version's
  // activation, or by the browser), empty and never deleted again.
  event.respondWith(caches.match(url, {cacheName})
    .then((kept) => kept || fetch(request)));
});

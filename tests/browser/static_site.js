// A static server of a site's folder on 127.0.0.1, on a port the system
// picks, as any web host serves one: the folder at `base` ('/' unless
// given, '/vexlar-calc/' as a project's pages are served, say), its
// index.html at the folder's address, each file with its type. For the
// site's tests, `make screenshots` and `make bench`'s Lighthouse run.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png',
};

// Resolves to {url, folder, from, fault, served, close()}. `folder` may be
// changed to serve another site at the same address; `from` maps a file's
// name to a folder to serve that file from instead, as a host's edge cache
// that still holds an older file does. `fault`, null while
// the host works, makes it fail as hosts do: 'gone' drops every connection
// unanswered, as when the network is gone; 'silent' takes each request and
// never answers, as a host out of reach over a poor connection; a number
// answers every request with that status (503, 404) and a page of its own.
// `served` lists the files answered.
async function serveSite(folder, {base = '/'} = {}) {
  const site = {folder, from: {}, fault: null, served: []};
  const server = http.createServer((request, response) => {
    if (site.fault === 'gone') {
      request.socket.destroy();
      return;
    }
    if (site.fault === 'silent')
      return;
    if (typeof site.fault === 'number') {
      response.writeHead(site.fault, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(`<!doctype html><title>${site.fault}</title><p>The host answers ${site.fault}.`);
      return;
    }
    const pathname = new URL(request.url, 'http://host').pathname;
    const name = pathname.startsWith(base) ? pathname.slice(base.length) || 'index.html' : null;
    const file = name === null ? null : path.join(Object.hasOwn(site.from, name) ? site.from[name] : site.folder, name);
    if (name === null || name.includes('/') || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    site.served.push(name);
    response.writeHead(200, {'Content-Type': contentTypes[path.extname(name)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.url = `http://127.0.0.1:${server.address().port}${base}`;
  site.close = () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
  return site;
}

module.exports = {serveSite};

// A static server of a site's folder on 127.0.0.1, on a port the system
// picks, as any web host serves one: '/' is index.html, each file with its
// type. For the site's tests and `make bench`'s Lighthouse run.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png',
};

// Resolves to {url, folder, offline, served, close()}. `folder` may be
// changed to serve another site at the same address; while `offline` is
// set, every connection is dropped unanswered, as when the network is gone;
// `served` lists the files answered.
async function serveSite(folder) {
  const site = {folder, offline: false, served: []};
  const server = http.createServer((request, response) => {
    if (site.offline) {
      request.socket.destroy();
      return;
    }
    const name = new URL(request.url, 'http://host').pathname.slice(1) || 'index.html';
    const file = path.join(site.folder, name);
    if (name.includes('/') || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    site.served.push(name);
    response.writeHead(200, {'Content-Type': contentTypes[path.extname(name)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.url = `http://127.0.0.1:${server.address().port}/`;
  site.close = () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
  return site;
}

module.exports = {serveSite};

// Writes the calculator's site, a folder for any static web host:
//   node web/site/make_site.js PAGE FOLDER
// PAGE is the single page that `make web` builds; FOLDER gets
//   index.html            the page, with the site's manifest, icons, title
//                         and theme colours named in it and the directives
//                         that the manifest, icons and worker need added
//                         to its Content-Security-Policy
//   manifest.webmanifest  what a browser installs it by
//   icon.svg, icon-192.png, icon-512.png, apple-touch-icon.png
//                         its icon (web/site/icon.js; the PNGs as
//                         web/site/icons/ keeps them)
//   screenshot-narrow.png, screenshot-wide.png   the manifest's pictures of
//                         the page (web/site/screenshots/)
//   service-worker.js     keeps the site for offline use (its cache name
//                         carries a hash of the other files)
// Every byte follows from PAGE and this folder's files, so that two builds
// make the same site.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const icon = require('./icon');

const [pagePath, folder] = process.argv.slice(2);
if (!pagePath || !folder) {
  console.error('usage: node make_site.js PAGE FOLDER');
  process.exit(2);
}

// The site's additions to the page's policy: the manifest and the worker
// come from the site itself, and so do the manifest's icons (which the
// browser fetches under img-src).
const siteSources = {'manifest-src': ["'self'"], 'worker-src': ["'self'"], 'img-src': ["'self'"]};

function withSitePolicy(policy) {
  const directives = policy.split(';').map((d) => d.trim()).filter((d) => d !== '')
    .map((d) => d.split(/\s+/));
  for (const [name, sources] of Object.entries(siteSources)) {
    const directive = directives.find((d) => d[0] === name);
    if (directive)
      directive.push(...sources.filter((s) => !directive.includes(s)));
    else
      directives.splice(1, 0, [name, ...sources]); // after default-src, which comes first
  }
  return directives.map((d) => d.join(' ')).join('; ');
}

// The manifest, whose names and colours the page repeats for browsers that
// read them from the page: the home-screen title of Apple's browsers and a
// theme colour for each colour scheme.
const manifestBytes = fs.readFileSync(path.join(__dirname, 'manifest.webmanifest'));
const manifest = JSON.parse(manifestBytes);
const darkScheme = manifest.user_preferences.color_scheme_dark;

const attribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;');

function sitePage(page) {
  // The single file's empty icon, which keeps browsers from asking for
  // /favicon.ico, gives way to the site's own: of several icons a browser
  // may take the last.
  const emptyIconPattern = /<!--[^>]*-->\s*<link rel="icon" href="data:,">\n/;
  if (!emptyIconPattern.test(page))
    throw new Error(`${pagePath} has no empty icon link to give way to the site's icon`);
  page = page.replace(emptyIconPattern, '');
  const policyPattern = /(<meta http-equiv="Content-Security-Policy"\s+content=")([^"]*)(">)/;
  if ((page.match(new RegExp(policyPattern.source, 'g')) || []).length !== 1)
    throw new Error(`${pagePath} has not exactly one Content-Security-Policy meta element`);
  return page.replace(policyPattern, (_, open, policy, close) =>
    open + withSitePolicy(policy) + close + '\n' +
    '<link rel="manifest" href="manifest.webmanifest">\n' +
    '<link rel="icon" href="icon.svg" type="image/svg+xml">\n' +
    '<link rel="apple-touch-icon" href="apple-touch-icon.png">\n' +
    `<meta name="apple-mobile-web-app-title" content="${attribute(manifest.short_name)}">\n` +
    `<meta name="theme-color" content="${manifest.theme_color}" media="(prefers-color-scheme: light)">\n` +
    `<meta name="theme-color" content="${darkScheme.theme_color}" media="(prefers-color-scheme: dark)">`);
}

// The manifest's screenshots of the page, which `make screenshots` takes
// (web/site/take_screenshots.js) and the repository keeps, one for each
// form factor, so that the site is made without a browser.
const screenshots = Object.fromEntries(manifest.screenshots.map(({src, form_factor: form}) =>
  [src, fs.readFileSync(path.join(__dirname, 'screenshots', `${form}.png`))]));

// The PNG icons as `make icons` made them (web/site/icons/): deflated anew
// here, they would be another node's bytes on another machine. The sizes
// are in icon.js; apple-touch-icon.png is the size Apple's home screens take.
const pngIcons = Object.fromEntries(Object.keys(icon.pngSizes).map((name) =>
  [name, fs.readFileSync(path.join(__dirname, 'icons', name))]));

const files = {
  'index.html': Buffer.from(sitePage(fs.readFileSync(pagePath, 'utf8'))),
  'manifest.webmanifest': manifestBytes,
  'icon.svg': Buffer.from(icon.svg()),
  ...pngIcons,
  ...screenshots,
};
const hash = crypto.createHash('sha256');
for (const name of Object.keys(files).sort())
  hash.update(name).update('\0').update(files[name]).update('\0');
// The page is kept once, as './', the address the manifest starts at.
const site = {version: hash.digest('hex').slice(0, 16),
              files: ['./', ...Object.keys(files).filter((name) => name !== 'index.html')]};
const worker = fs.readFileSync(path.join(__dirname, 'service-worker.js'), 'utf8');
const siteLine = /^const site = .*$/m;
if (!siteLine.test(worker))
  throw new Error('service-worker.js has no line "const site = ..." to write the site into');
files['service-worker.js'] = Buffer.from(worker.replace(siteLine, `const site = ${JSON.stringify(site)};`));

fs.rmSync(folder, {recursive: true, force: true});
fs.mkdirSync(folder, {recursive: true});
for (const [name, bytes] of Object.entries(files))
  fs.writeFileSync(path.join(folder, name), bytes);

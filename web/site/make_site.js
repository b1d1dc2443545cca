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
//                         carries a hash of the other files, and it keeps
//                         only the bytes whose SHA-256 it was given)
// Every byte follows from PAGE and this folder's files, so that two builds
// make the same site. FOLDER may be missing, empty or an earlier site (its
// files alone): anything else there is left as it is, and nothing is
// written. The site is written beside it first and then put in its place.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const icon = require('./icon');
const { withPolicyHashes } = require('../policy_hashes');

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

// The page's policy names its inline scripts and style by their hashes,
// written anew over this copy's own bytes.
const files = {
  'index.html': Buffer.from(withPolicyHashes(sitePage(fs.readFileSync(pagePath, 'utf8')))),
  'manifest.webmanifest': manifestBytes,
  'icon.svg': Buffer.from(icon.svg()),
  ...pngIcons,
  ...screenshots,
};
const hash = crypto.createHash('sha256');
for (const name of Object.keys(files).sort())
  hash.update(name).update('\0').update(files[name]).update('\0');
// The page is kept once, as './', the address the manifest starts at.
// Each file with its SHA-256, as a fetch's integrity takes it: the worker
// keeps no bytes but these (a host's edge cache may still hold an older
// file when the new worker comes).
const integrity = (bytes) => `sha256-${crypto.createHash('sha256').update(bytes).digest('base64')}`;
const site = {version: hash.digest('hex').slice(0, 16),
              files: Object.keys(files).map((name) => ({url: name === 'index.html' ? './' : name,
                                                        integrity: integrity(files[name])}))};
const worker = fs.readFileSync(path.join(__dirname, 'service-worker.js'), 'utf8');
const siteLine = /^const site = .*$/m;
if (!siteLine.test(worker))
  throw new Error('service-worker.js has no line "const site = ..." to write the site into');
files['service-worker.js'] = Buffer.from(worker.replace(siteLine, `const site = ${JSON.stringify(site)};`));

// The names of the files of the earlier site in `folder`, as its worker
// lists them; null where the folder holds anything else, or no site.
function earlierSiteFiles(folder) {
  const names = fs.readdirSync(folder);
  let worker;
  try {
    worker = fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8');
  } catch (error) {
    return null;
  }
  const line = /^const site = (\{.*\});$/m.exec(worker);
  let earlier;
  try {
    earlier = line && JSON.parse(line[1]);
  } catch (error) {
    return null;
  }
  if (!earlier || !Array.isArray(earlier.files))
    return null;
  // Files were listed by name once, and are {url, integrity} now.
  const own = new Set(['index.html', 'service-worker.js',
                       ...earlier.files.map((file) => (typeof file === 'string' ? file : file.url))]);
  return names.every((name) => own.has(name)) ? names : null;
}

// What is in the way of writing the site at `folder`: null where nothing
// is (no folder, an empty one, an earlier site), else why not.
function inTheWay(folder) {
  let stat;
  try {
    stat = fs.lstatSync(folder);
  } catch (error) {
    if (error.code === 'ENOENT')
      return null;
    throw error;
  }
  if (!stat.isDirectory())
    return 'it is not a folder';
  if (fs.readdirSync(folder).length === 0 || earlierSiteFiles(folder) !== null)
    return null;
  return 'it holds files that are not an earlier site of this calculator';
}

const target = path.resolve(folder);
const refusal = inTheWay(target);
if (refusal !== null) {
  console.error(`make_site.js: not writing the site at ${folder}: ${refusal}; name a new or empty folder`);
  process.exit(1);
}
// Written in full beside the folder, then swapped in: a failure on the way
// leaves the folder as it was.
const parent = path.dirname(target);
fs.mkdirSync(parent, {recursive: true});
const fresh = fs.mkdtempSync(path.join(parent, `.${path.basename(target)}.new-`));
try {
  for (const [name, bytes] of Object.entries(files))
    fs.writeFileSync(path.join(fresh, name), bytes);
  fs.chmodSync(fresh, 0o777 & ~process.umask());
  if (fs.existsSync(target)) {
    const old = fs.mkdtempSync(path.join(parent, `.${path.basename(target)}.old-`));
    fs.renameSync(target, path.join(old, 'site'));
    fs.renameSync(fresh, target);
    fs.rmSync(old, {recursive: true});
  } else {
    fs.renameSync(fresh, target);
  }
} catch (error) {
  fs.rmSync(fresh, {recursive: true, force: true});
  throw error;
}

// The site's PNG icons that the repository keeps (web/site/icons/, made by
// `make icons`) are the icon that web/site/icon.js draws now: each an 8-bit
// RGB PNG of its size whose rows, inflated, are the drawn pixels. Run
// `make icons` after changing the icon, and commit what it made.
//   node --test kept_icons.test.js
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const zlib = require('node:zlib');

const site = path.join(__dirname, '..', '..', 'web', 'site');
const icon = require(path.join(site, 'icon.js'));

// The chunks of a PNG file, each {type, data}.
function chunks(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'no PNG signature');
  const found = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    found.push({type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length)});
    at += 12 + length;
  }
  return found;
}

test('each kept PNG icon holds the pixels that icon.js draws', () => {
  assert.deepEqual(Object.keys(icon.pngSizes).sort(), ['apple-touch-icon.png', 'icon-192.png', 'icon-512.png']);
  for (const [name, size] of Object.entries(icon.pngSizes)) {
    const parts = chunks(fs.readFileSync(path.join(site, 'icons', name)));
    assert.deepEqual(parts.map((c) => c.type).filter((t) => t !== 'IDAT'), ['IHDR', 'IEND'], name);
    const header = parts[0].data;
    assert.deepEqual([header.readUInt32BE(0), header.readUInt32BE(4), ...header.subarray(8)],
      [size, size, 8, 2, 0, 0, 0], `${name}: ${size}x${size}, 8-bit RGB, no interlace`);
    const rows = zlib.inflateSync(Buffer.concat(parts.filter((c) => c.type === 'IDAT').map((c) => c.data)));
    assert.ok(rows.equals(icon.pixels(size)), `${name} is not the icon drawn now: make icons`);
  }
});

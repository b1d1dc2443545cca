// The site's icon, drawn from a few shapes on a unit square: a console's
// prompt (a chevron) and its cursor (a bar) on a full-bleed ground, all
// inside the middle 80 % circle, so that it serves as a maskable icon too.
// The same shapes give the SVG and, rasterised here, the PNGs. The PNGs
// are made once by `make icons` and kept in web/site/icons/, since their
// deflated bytes depend on the zlib of the node that made them.
'use strict';

const zlib = require('node:zlib');

const ground = [0x16, 0x30, 0x2a];
// Each shape: a stroke from (x1, y1) to (x2, y2) with round ends, of
// width w, or a rectangle; in units of the icon's side.
const shapes = [
  {stroke: [0.30, 0.34, 0.46, 0.50], width: 0.075, colour: [0xe8, 0xf0, 0xe0]},
  {stroke: [0.46, 0.50, 0.30, 0.66], width: 0.075, colour: [0xe8, 0xf0, 0xe0]},
  {rect: [0.53, 0.60, 0.20, 0.07], colour: [0xf2, 0xc1, 0x4e]},
];

const hex = (colour) => '#' + colour.map((c) => c.toString(16).padStart(2, '0')).join('');

function svg() {
  const parts = shapes.map((shape) => {
    if (shape.stroke) {
      const [x1, y1, x2, y2] = shape.stroke.map((v) => v * 512);
      return `<line x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}" stroke="${hex(shape.colour)}" ` +
             `stroke-width="${shape.width * 512}" stroke-linecap="round"/>`;
    }
    const [x, y, w, h] = shape.rect.map((v) => v * 512);
    return `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${hex(shape.colour)}"/>`;
  });
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">\n' +
         `<rect width="512" height="512" fill="${hex(ground)}"/>\n` + parts.join('\n') + '\n</svg>\n';
}

// Whether the point (x, y) of the unit square lies in the shape.
function inside(shape, x, y) {
  if (shape.rect) {
    const [left, top, w, h] = shape.rect;
    return x >= left && x < left + w && y >= top && y < top + h;
  }
  const [x1, y1, x2, y2] = shape.stroke;
  const dx = x2 - x1;
  const dy = y2 - y1;
  const t = Math.max(0, Math.min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)));
  const ex = x - (x1 + t * dx);
  const ey = y - (y1 + t * dy);
  return ex * ex + ey * ey <= (shape.width / 2) ** 2;
}

// The icon as RGB rows, each pixel the mean of 4×4 samples.
function pixels(size) {
  const samples = 4;
  const rows = Buffer.alloc(size * (1 + 3 * size)); // each row starts with its filter byte, 0
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const x = (px + (sx + 0.5) / samples) / size;
          const y = (py + (sy + 0.5) / samples) / size;
          let colour = ground;
          for (const shape of shapes)
            if (inside(shape, x, y))
              colour = shape.colour;
          for (let c = 0; c < 3; ++c)
            sum[c] += colour[c];
        }
      }
      for (let c = 0; c < 3; ++c)
        rows[py * (1 + 3 * size) + 1 + 3 * px + c] = Math.round(sum[c] / (samples * samples));
    }
  }
  return rows;
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes)
    c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A PNG of the icon, size × size, 8-bit RGB.
function png(size) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8); // depth 8, RGB, deflate, no filter method beyond 0, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(pixels(size), {level: 9})),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The sizes of the site's PNG icons, by file name.
const pngSizes = {'icon-192.png': 192, 'icon-512.png': 512, 'apple-touch-icon.png': 180};

// `node web/site/icon.js FOLDER` writes the PNG icons into FOLDER.
if (require.main === module) {
  const [folder] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node icon.js FOLDER');
    process.exit(2);
  }
  const fs = require('node:fs');
  const path = require('node:path');
  fs.mkdirSync(folder, {recursive: true});
  for (const [name, size] of Object.entries(pngSizes))
    fs.writeFileSync(path.join(folder, name), png(size));
}

module.exports = {svg, png, pixels, pngSizes};

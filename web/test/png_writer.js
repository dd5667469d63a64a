// A small PNG writer for the tests' own pictures: every bit depth and colour
// type, interlaced or not, written independently of the decoder the page uses.
import { crc32, deflateSync } from 'node:zlib';

export const COLOUR_TYPE = { gray: 0, rgb: 2, palette: 3, grayAlpha: 4, rgba: 6 };
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

// Adam7's passes: first column and row, then the steps between them.
const ADAM7 = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

export const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

export function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

export function headerChunk(width, height, depth, colourType, interlaced = false) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([depth, colourType, 0, 0, interlaced ? 1 : 0], 8);
  return chunk('IHDR', header);
}

// One scanline (no filter) of the given pixels' samples, packed at depth.
function scanline(samples, depth) {
  const bytes = Buffer.alloc(1 + Math.ceil((samples.length * depth) / 8));
  if (depth === 16) {
    samples.forEach((s, i) => bytes.writeUInt16BE(s, 1 + 2 * i));
    return bytes;
  }
  samples.forEach((s, i) => {
    const bit = i * depth;
    bytes[1 + (bit >> 3)] |= s << (8 - depth - (bit & 7));
  });
  return bytes;
}

// The rows take turns at no filter, Sub and Up, as encoders mix them.
function filtered(raw, above, type, bytesPerPixel) {
  const out = Buffer.from(raw);
  out[0] = type;
  for (let i = 1; i < raw.length; ++i) {
    const left = i > bytesPerPixel ? raw[i - bytesPerPixel] : 0;
    const up = above ? above[i] : 0;
    out[i] = (raw[i] - (type === 1 ? left : type === 2 ? up : 0)) & 0xff;
  }
  return out;
}

// samples(x, y) gives the pixel's channel values; palette is [[r, g, b], ...],
// alphas its tRNS entries.
export function writePng({ width, height, depth, colourType, samples, palette, alphas, interlaced = false }) {
  const channels = CHANNELS[colourType];
  const passes = interlaced ? ADAM7 : [[0, 0, 1, 1]];
  const lines = [];
  const bytesPerPixel = Math.max(1, (channels * depth) / 8);
  for (const [x0, y0, dx, dy] of passes) {
    if (x0 >= width) continue;
    let above = null;
    for (let y = y0; y < height; y += dy) {
      const row = [];
      for (let x = x0; x < width; x += dx) {
        const pixel = samples(x, y);
        if (pixel.length !== channels) throw new Error(`a pixel needs ${channels} samples`);
        row.push(...pixel);
      }
      const raw = scanline(row, depth);
      lines.push(filtered(raw, above, lines.length % 3, bytesPerPixel));
      above = raw;
    }
  }
  const chunks = [headerChunk(width, height, depth, colourType, interlaced)];
  if (palette) chunks.push(chunk('PLTE', Buffer.from(palette.flat())));
  if (alphas) chunks.push(chunk('tRNS', Buffer.from(alphas)));
  chunks.push(chunk('IDAT', deflateSync(Buffer.concat(lines))), chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat([SIGNATURE, ...chunks]);
}

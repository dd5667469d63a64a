// The PNG coder the page uses, bundled into one module for the page and its
// worker (module workers take no import map).
//
// fast-png 8.0.0 (pinned) reads interlaced pictures of 1, 2 and 4 bits a
// sample as if each sample took a byte, and fails or gives wrong pixels; for
// those its decoder is given a correct Adam7 pass reader, which leaves the
// rows packed as fast-png leaves them for pictures that are not interlaced.
import PngDecoder from './node_modules/fast-png/lib/png_decoder.js';
import { applyUnfilter } from './node_modules/fast-png/lib/helpers/apply_unfilter.js';

export { encode, hasPngSignature } from 'fast-png';

const ADAM7 = 1;
// Adam7's passes: first column and row, then the steps between them.
const PASSES = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

function packedAdam7(data, width, height, depth) {
  const lineBytes = Math.ceil((width * depth) / 8);
  const out = new Uint8Array(lineBytes * height);
  const mask = (1 << depth) - 1;
  let offset = 0;
  for (const [x0, y0, dx, dy] of PASSES) {
    const passWidth = Math.ceil((width - x0) / dx);
    const passHeight = Math.ceil((height - y0) / dy);
    if (passWidth <= 0 || passHeight <= 0) continue;
    const passBytes = Math.ceil((passWidth * depth) / 8);
    let previous = new Uint8Array(passBytes);
    for (let row = 0; row < passHeight; ++row) {
      if (offset + 1 + passBytes > data.length) throw new Error('the picture data ends early');
      const line = new Uint8Array(passBytes);
      applyUnfilter(data[offset], data.subarray(offset + 1, offset + 1 + passBytes), line, previous, passBytes, 1);
      offset += 1 + passBytes;
      const y = y0 + row * dy;
      for (let i = 0; i < passWidth; ++i) {
        const bit = i * depth;
        const sample = (line[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
        const at = (x0 + i * dx) * depth;
        out[y * lineBytes + (at >> 3)] |= sample << (8 - depth - (at & 7));
      }
      previous = line;
    }
  }
  return out;
}

class Decoder extends PngDecoder {
  decodeImage() {
    const { width, height, depth } = this._png;
    if (this._interlaceMethod !== ADAM7 || depth >= 8) {
      super.decodeImage();
      return;
    }
    // Below 8 bits a PNG has one channel: gray or palette indices.
    this._png.data = packedAdam7(this._inflatorResult, width, height, depth);
    if (this._hasPalette) this._png.palette = this._palette;
    if (this._hasTransparency) this._png.transparency = this._transparency;
  }
}

export function decode(data, options) {
  return new Decoder(data, options).decode();
}

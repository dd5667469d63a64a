// The release leg's pictures, with the studio's PNG coder (web/node_modules):
//   node release-pictures.mjs make OUT.png       a 1120 x 440 palette panorama
//   node release-pictures.mjs shot OUT.png       a 320 x 200 palette PNG, as a
//                                                screenshot of the game saves it
//   node release-pictures.mjs same DIR_A DIR_B   every PNG of DIR_A has the same
//                                                pixels and palette in DIR_B
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { decode, encode } = await import(pathToFileURL(join(repo, 'web/node_modules/fast-png/lib/index.js')).href);

const [command, ...args] = process.argv.slice(2);
if (command === 'make') {
  // Bands, a checkerboard, a gradient and a patch of noise, so each view
  // packs to its own bytes; colours whose low bits the game's 6-bit palette
  // drops.
  const width = 1120;
  const height = 440;
  const data = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const checker = ((x >> 3) ^ (y >> 3)) & 1;
      data[y * width + x] = y < 200 ? (x * 7 + y) % 97 : checker ? 100 + ((x + 3 * y) % 50) : 200 + (x % 56);
      if (x >= 600 && x < 700 && y >= 150) data[y * width + x] = ((x * 2654435761) ^ (y * 40503)) >>> 27;
    }
  }
  const palette = Array.from({ length: 256 }, (_, i) => [(i * 37) & 0xff, (255 - i * 11) & 0xff, (i * 5 + 3) & 0xff]);
  writeFileSync(args[0], encode({ width, height, data, depth: 8, channels: 1, palette }));
} else if (command === 'shot') {
  // The game's palette as a screenshot holds it: 6-bit values widened to
  // 8 bits. A colour cube of 6 levels, then a gray ramp; every entry shown.
  const width = 320;
  const height = 200;
  const six = (i) => (i < 216 ? [Math.floor(i / 36), Math.floor(i / 6) % 6, i % 6].map((l) => l * 12 + 3) : [0, 0, 0].fill((i - 216) + 12));
  const palette = Array.from({ length: 256 }, (_, i) => six(i).map((v) => (v << 2) | (v >> 4)));
  const data = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) data[y * width + x] = ((y >> 3) * 16 + (x >> 4)) & 0xff;
  writeFileSync(args[0], encode({ width, height, data, depth: 8, channels: 1, palette }));
} else if (command === 'same') {
  const [a, b] = args;
  const names = readdirSync(a).filter((n) => n.endsWith('.png')).sort();
  if (names.length === 0) throw new Error(`no PNG in ${a}`);
  for (const name of names) {
    const [x, y] = [a, b].map((dir) => decode(readFileSync(join(dir, name))));
    const facts = (p) => JSON.stringify([p.width, p.height, p.depth, p.channels, p.palette ?? null]);
    if (facts(x) !== facts(y) || Buffer.compare(Buffer.from(x.data), Buffer.from(y.data)) !== 0) {
      console.error(`${name}: the pictures in ${a} and ${b} differ`);
      process.exit(1);
    }
  }
  console.log(`  ${names.length} PNGs of the same pixels and palette: ${names.join(' ')}`);
} else {
  console.error('usage: release-pictures.mjs make OUT.png | shot OUT.png | same DIR_A DIR_B');
  process.exit(2);
}

// The studio page in headless Chromium, against the native tools: the page's
// stadium view file must be the one stadium-prep writes for the same picture.
//
// Environment: SITE_DIR (default build/web/site), STADIUM_KIT and STADIUM_PREP
// (default: the release build, else the test build), CHROMIUM (default
// /usr/bin/chromium); STUDIO_SCREENSHOT=PATH saves the loaded demo stadium;
// STUDIO_FILE=PATH opens the studio as one HTML file from the disk
// (file://), as a user who saved it does, in place of the served site.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { decode, encode } from 'fast-png';
import { serve } from './serve.js';
import { chunk, COLOUR_TYPE, headerChunk, SIGNATURE, writePng } from './png_writer.js';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.SITE_DIR ?? join(repo, 'build/web/site'));
const singleFile = process.env.STUDIO_FILE && resolve(process.env.STUDIO_FILE);

function tool(variable, relative) {
  if (process.env[variable]) return resolve(process.env[variable]);
  const found = ['build/release', 'build/test'].map((b) => join(repo, b, relative)).find(existsSync);
  if (!found) throw new Error(`${relative} is not built; build the release preset or set ${variable}`);
  return found;
}
const kit = tool('STADIUM_KIT', 'kit/stadium-kit');
const prep = tool('STADIUM_PREP', 'stadium_prep/stadium-prep');

const scratch = mkdtempSync(join(tmpdir(), 'studio-test-'));
const run = (program, args, cwd) => execFileSync(program, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });

// The kit's lines on standard error for a run, with "stadium-kit: FILE: "
// taken off, and whether it succeeded.
function kitSays(args) {
  const { status, stderr } = spawnSync(kit, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = stderr.toString().split('\n').filter(Boolean).map((line) => line.replace(/^[^:]+: [^:]+: /, ''));
  return { ok: status === 0, lines };
}

// A palette PNG's header, with no pixels in its IDAT: what the studio must
// look at before it takes memory for the pixels (the kit's decoder reads
// up to the IDAT before it asks).
function pngHeaderOnly(width, height) {
  return Buffer.concat([SIGNATURE, headerChunk(width, height, 8, COLOUR_TYPE.palette),
    chunk('PLTE', Buffer.alloc(768)), chunk('IDAT', Buffer.alloc(0)), chunk('IEND', Buffer.alloc(0))]);
}

// A palette PNG of the given indices (width x height), colours i -> (i, 255 - i, i / 2).
function palettePng(width, height, index) {
  const data = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) data[y * width + x] = index(x, y);
  const palette = Array.from({ length: 256 }, (_, i) => [i, 255 - i, i >> 1]);
  return encode({ width, height, data, depth: 8, channels: 1, palette });
}

let browser;
let server;
let page;
const problems = [];

before(async () => {
  if (!singleFile) server = await serve(site);
  const profile = join(scratch, 'profile');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Containers often give /dev/shm too little room for the renderer.
    '--disable-dev-shm-usage'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
    userDataDir: profile,
    env: { ...process.env, HOME: scratch, XDG_CONFIG_HOME: join(scratch, 'config'),
      XDG_CACHE_HOME: join(scratch, 'cache'), XDG_DATA_HOME: join(scratch, 'data') },
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(singleFile ? pathToFileURL(singleFile).href : server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelectorAll('#views figure').length === 7);
});

after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Opens the files through input#open; resolves when the page has settled.
async function open(...paths) {
  const input = await page.$('input#open');
  const started = performance.now();
  await input.uploadFile(...paths);
  await page.waitForFunction(() => ['ready', 'error'].includes(document.body.dataset.state),
    { timeout: 60000 });
  return { state: await page.evaluate(() => document.body.dataset.state), ms: performance.now() - started };
}

// The same through a drop event on the page, with the files in a DataTransfer.
async function drop(...paths) {
  const files = paths.map((path) => ({ name: basename(path), base64: readFileSync(path).toString('base64') }));
  await page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const { name, base64 } of files) {
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
    }
    document.body.dataset.state = 'dropping';
    document.dispatchEvent(new DragEvent('dragenter', { dataTransfer: transfer, bubbles: true }));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
  await page.waitForFunction(() => ['ready', 'error'].includes(document.body.dataset.state),
    { timeout: 60000 });
  return page.evaluate(() => document.body.dataset.state);
}

async function download(id) {
  const base64 = await page.evaluate(async (selector) => {
    const link = document.querySelector(selector);
    if (link.hidden || !link.href.startsWith('blob:')) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, `a#${id}`);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

const errorText = () => page.$eval('#error', (e) => e.textContent);
const notesText = () => page.$eval('#notes', (e) => (e.hidden ? '' : e.textContent));
const nameValue = () => page.$eval('#name', (e) => e.value);
const overViews = () => page.$$eval('#views figure.over', (cards) => cards.map((c) => c.id));

describe('the studio page', () => {
  test('a palette PNG gives the stadium view file stadium-prep writes for it', async () => {
    // The demo game directory, its picture as a palette PNG, and the tool's
    // result for the master file the kit packs from that PNG.
    const game = join(scratch, 'game');
    run(kit, ['demo', game]);
    const picture = join(scratch, 'demo.png');
    run(kit, ['unpack', join(game, 'stadiums/DEMO.sdm'), picture]);
    rmSync(join(game, 'stadiums/DEMO.sdm'));
    rmSync(join(game, 'stadiums/DEMO.pal'));
    run(kit, ['pack', picture, join(game, 'stadiums/DEMO.sdm')]);  // writes DEMO.pal beside it too
    run(prep, [], game);
    const expected = readFileSync(join(game, 'stadiums/stadium.cpd'));

    const { state, ms } = await open(picture);
    console.log(`demo picture to ready: ${ms.toFixed(0)} ms`);
    assert.equal(state, 'ready', await errorText());
    assert.deepEqual(await download('download-view-file'), expected);
    assert.deepEqual(await download('download-master'), readFileSync(join(game, 'stadiums/DEMO.sdm')));
    assert.deepEqual(await download('download-palette'), readFileSync(join(game, 'stadiums/DEMO.pal')));
    assert.equal(await page.$eval('a#download-master', (a) => a.download), 'demo.sdm');
    assert.deepEqual(await overViews(), []);

    // The views offered as PNG are the tool's views, in the picture's colours.
    const view = decode(await download('download-view-3'));
    const panorama = decode(readFileSync(picture));
    assert.equal(view.width, 320);
    for (const [y, x] of [[0, 0], [199, 319], [57, 133]]) {
      assert.equal(view.data[y * 320 + x], panorama.data[(112 + y) * 1120 + 800 + x]);
    }

    if (process.env.STUDIO_SCREENSHOT) await page.screenshot({ path: process.env.STUDIO_SCREENSHOT, fullPage: true });
  });

  test('a master file with its palette, or the stadium view file, shows the same views', async () => {
    const game = join(scratch, 'game');
    const stadiums = join(game, 'stadiums');
    const expected = readFileSync(join(stadiums, 'stadium.cpd'));
    const demoView = decode(await download('download-view-3'));

    assert.equal((await open(join(stadiums, 'DEMO.sdm'), join(stadiums, 'DEMO.pal'))).state, 'ready');
    assert.equal(await notesText(), '');
    assert.deepEqual(await download('download-view-file'), expected);
    assert.deepEqual(await download('download-palette'), readFileSync(join(stadiums, 'DEMO.pal')));
    assert.deepEqual(decode(await download('download-view-3')), demoView);

    assert.equal((await open(join(stadiums, 'stadium.cpd'), join(stadiums, 'DEMO.pal'))).state, 'ready');
    assert.deepEqual(await download('download-view-file'), expected);
    assert.equal(await download('download-master'), null);
    assert.deepEqual(decode(await download('download-view-3')), demoView);
  });

  test('without a palette the page says it shows grayscale', async () => {
    const stadiums = join(scratch, 'game/stadiums');
    for (const file of ['DEMO.sdm', 'stadium.cpd']) {
      assert.equal((await open(join(stadiums, file))).state, 'ready', file);
      assert.match(await notesText(), new RegExp(`in grayscale \\(no palette found\\): open ${file} together`));
    }
  });

  test('a file offered alone heads the list of downloads, with no room kept for the others', async () => {
    assert.equal((await open(join(scratch, 'game/stadiums/stadium.cpd'))).state, 'ready');
    const [list, link] = await page.$$eval('.downloads, a#download-view-file',
      (elements) => elements.map((e) => e.getBoundingClientRect().left));
    assert.equal(link, list);
  });

  test('a dropped file gives what the same file opened gives', async () => {
    const picture = join(scratch, 'demo.png');
    assert.equal((await open(picture)).state, 'ready');
    const opened = await Promise.all(['download-master', 'download-palette', 'download-view-file']
      .map(download));
    assert.equal(await drop(join(scratch, 'game/stadiums/stadium.cpd')), 'ready');
    assert.equal(await download('download-master'), null);
    assert.equal(await drop(picture), 'ready');
    assert.deepEqual(await Promise.all(['download-master', 'download-palette', 'download-view-file']
      .map(download)), opened);
    assert.equal(await page.$eval('#drop-hint', (e) => e.hidden), true);
  });

  test('the name field follows each file opened, unless typed for that same file', async () => {
    const demo = join(scratch, 'demo.png');
    const pal = join(scratch, 'game/stadiums/DEMO.pal');
    assert.equal((await open(demo)).state, 'ready');
    assert.equal(await nameValue(), 'demo');
    await page.$eval('#name', (e) => { e.value = ''; });
    await page.type('#name', 'Wood');
    assert.equal((await open(demo)).state, 'ready');  // the same picture again, say after editing it
    assert.equal(await nameValue(), 'Wood');
    assert.equal((await open(join(scratch, 'game/stadiums/DEMO.sdm'), pal)).state, 'ready');
    assert.equal(await nameValue(), 'DEMO');
    assert.equal((await open(demo)).state, 'ready');
    assert.equal(await nameValue(), 'demo');
    await page.waitForFunction(() => document.querySelector('a#download-master').download === 'demo.sdm');
  });

  test('the name field names the downloads, and a bad name withholds them', async () => {
    assert.equal((await open(join(scratch, 'demo.png'))).state, 'ready');
    await page.$eval('#name', (e) => { e.value = ''; });
    await page.type('#name', 'Wood_2');
    await page.waitForFunction(() => document.querySelector('a#download-master').download === 'Wood_2.sdm');
    assert.equal(await page.$eval('a#download-palette', (a) => a.download), 'Wood_2.pal');
    await page.type('#name', 'xyz');  // nine characters
    await page.waitForFunction(() => document.querySelector('a#download-master').hidden);
    assert.match(await page.$eval('#name-note', (e) => e.textContent), /at most 8/);
    assert.equal(await page.$eval('a#download-view-file', (a) => a.hidden), false);
    // A NUL (pasted, say) is a character of the name, not its end.
    await page.$eval('#name', (e) => { e.value = ''; });
    await page.type('#name', 'DEMO');
    await page.waitForFunction(() => !document.querySelector('a#download-master').hidden);
    await page.$eval('#name', (e) => { e.value = 'A\u0000B'; e.dispatchEvent(new Event('input')); });
    await page.waitForFunction(() => document.querySelector('a#download-master').hidden);
    assert.match(await page.$eval('#name-note', (e) => e.textContent), /a character other than/);
    await page.$eval('#name', (e) => { e.value = ''; });
    await page.type('#name', 'DEMO');
    await page.waitForFunction(() => !document.querySelector('a#download-master').hidden);
  });

  test('a view too detailed to store is marked and no stadium view file is offered', async () => {
    // Noise over the whole of view 0 only; the rest of the picture is flat.
    let seed = 12345;
    const noise = () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 16) & 0xff;
    const path = join(scratch, 'noise.png');
    writeFileSync(path, palettePng(1120, 440, (x, y) => (x < 320 && y >= 112 && y < 312 ? noise() : 7)));
    assert.equal((await open(path)).state, 'ready');
    assert.deepEqual(await overViews(), ['view-0']);
    assert.equal(await download('download-view-file'), null);
    assert.notEqual(await download('download-master'), null);
    assert.match(await page.$eval('#total', (e) => e.textContent), /view 0 is too detailed/);
  });

  test('a grayscale picture is packed, and has no palette to offer', async () => {
    const path = join(scratch, 'gray.png');
    const data = new Uint8Array(1120 * 440).map((_, i) => (i % 1120) >> 3);
    writeFileSync(path, encode({ width: 1120, height: 440, data, depth: 8, channels: 1 }));
    assert.equal((await open(path)).state, 'ready');
    assert.notEqual(await download('download-view-file'), null);
    assert.equal(await download('download-palette'), null);
    const view = decode(await download('download-view-1'));
    assert.equal(view.data[5], data[112 * 1120 + 280 + 5]);
  });

  // Pictures as modders' editors save them: the studio must take each as
  // `stadium-kit pack` does, and give its master file and palette byte for
  // byte, with its notes; the kit's refusals are the studio's sentences.
  const W = 1120;
  const H = 440;
  // Blocks of 4 x 8 pixels, n values in turn.
  const band = (x, y, n) => ((x >> 2) + (y >> 3) * 7) % n;
  // Colours whose low two bits are not all 0, so the 6-bit form changes some.
  const ramp = (n) => Array.from({ length: n }, (_, i) => [(i * 37) & 0xff, (i * 11 + 3) & 0xff, 255 - i]);
  const rgbOf = (i) => [i & 0xff, ((i >> 8) * 40) & 0xff, (i * 7) & 0xff];
  const pictures = [
    { name: '4-bit palette', png: { depth: 4, colourType: COLOUR_TYPE.palette, palette: ramp(16),
      samples: (x, y) => [band(x, y, 16)] } },
    { name: '4-bit palette, interlaced', png: { depth: 4, colourType: COLOUR_TYPE.palette, palette: ramp(16),
      samples: (x, y) => [band(x, y, 16)], interlaced: true } },
    { name: '1-bit palette, interlaced', png: { depth: 1, colourType: COLOUR_TYPE.palette, palette: ramp(2),
      samples: (x, y) => [band(x, y, 2)], interlaced: true } },
    { name: '2-bit palette with tRNS', png: { depth: 2, colourType: COLOUR_TYPE.palette, palette: ramp(4),
      alphas: [255, 0], samples: (x, y) => [band(x, y, 4)] } },
    { name: 'RGB of 200 colours', png: { depth: 8, colourType: COLOUR_TYPE.rgb,
      samples: (x, y) => rgbOf(band(x, y, 200)) } },
    { name: '16-bit RGBA, partly translucent, interlaced', png: { depth: 16, colourType: COLOUR_TYPE.rgba,
      samples: (x, y) => [...rgbOf(band(x, y, 50)).map((c) => c * 257), x < 100 && y < 10 ? 1000 : 65535],
      interlaced: true } },
    { name: '8-bit grayscale, interlaced', png: { depth: 8, colourType: COLOUR_TYPE.gray,
      samples: (x, y) => [band(x, y, 256)], interlaced: true } },
    { name: 'RGB mapped to the palette of a second file', palette: 'game/stadiums/DEMO.pal',
      png: { depth: 8, colourType: COLOUR_TYPE.rgb, samples: (x, y) => rgbOf(band(x, y, 300)) } },
    // The kit names its option; the studio, which has none, says it in words.
    { name: 'RGB of more than 256 colours', refused: true,
      studioSays: ['map its colours to a palette with --palette FILE', 'give a palette to map its colours to'],
      png: { depth: 8, colourType: COLOUR_TYPE.rgb, samples: (x, y) => rgbOf(band(x, y, 300)) } },
    { name: '4-bit grayscale', refused: true,
      png: { depth: 4, colourType: COLOUR_TYPE.gray, samples: (x, y) => [band(x, y, 16)] } },
    // libpng refuses it in its own words before the kit's rules are asked.
    { name: 'palette without its PLTE', refused: /^pic\d+\.png: palette picture without its palette/,
      png: { depth: 8, colourType: COLOUR_TYPE.palette, samples: (x, y) => [band(x, y, 4)] } },
    { name: 'grayscale with alpha', refused: true,
      png: { depth: 8, colourType: COLOUR_TYPE.grayAlpha, samples: (x, y) => [band(x, y, 256), 255] } },
  ];
  pictures.forEach((picture, n) => {
    test(`a picture of ${picture.name}: what stadium-kit pack makes of it`, async () => {
      const path = join(scratch, `pic${n}.png`);
      writeFileSync(path, writePng({ width: W, height: H, ...picture.png }));
      const master = join(scratch, `pic${n}.sdm`);
      const palette = picture.palette && join(scratch, picture.palette);
      const kitRun = kitSays(['pack', '-f', ...(palette ? ['--palette', palette] : []), path, master]);
      assert.equal(kitRun.ok, !picture.refused, kitRun.lines.join('\n'));
      const { state } = await open(path, ...(palette ? [palette] : []));
      if (picture.refused) {
        assert.equal(state, 'error');
        assert.equal(kitRun.lines.length, 1);
        if (picture.refused instanceof RegExp) assert.match(await errorText(), picture.refused);
        else assert.equal(await errorText(), `pic${n}.png: ${kitRun.lines[0].replace(...(picture.studioSays ?? ['', '']))}.`);
        return;
      }
      assert.equal(state, 'ready', await errorText());
      assert.deepEqual(await download('download-master'), readFileSync(master));
      const kitPalette = join(scratch, `pic${n}.pal`);
      assert.deepEqual(await download('download-palette'), existsSync(kitPalette) ? readFileSync(kitPalette) : null);
      // What the kit says of the picture on the way, the studio says too.
      const notes = await notesText();
      for (const line of kitRun.lines.slice(0, -1)) assert.ok(notes.includes(line.replace(/^(warning|note): /, '')),
        `${line} not among the notes: ${notes}`);
    });
  });

  const faults = [
    { name: 'a damaged master file', file: 'broken.sdm', bytes: () => {
      const master = Buffer.from(readFileSync(join(scratch, 'game/stadiums/DEMO.sdm')));
      master[0] = 7;  // no literal mode has this code
      return master;
    }, sentence: /^broken\.sdm is damaged \(.+\); it cannot be a stadium master file\.$/ },
    { name: 'a stadium view file named as a master file', file: 'views.sdm',
      bytes: () => readFileSync(join(scratch, 'game/stadiums/stadium.cpd')),
      sentence: /^views\.sdm is a stadium view file, not a stadium master file; open it under a \.cpd name\.$/ },
    { name: 'a view file whose trailer does not add up', file: 'junk.cpd', bytes: () => Buffer.alloc(40, 9),
      sentence: /^junk\.cpd is not a sound stadium view file: length is 40 bytes, but .+\.$/ },
    // Pictures the kit refuses: the studio gives the kit's words.
    { name: 'a picture of the wrong width', file: 'narrow.png', bytes: () => palettePng(1000, 440, () => 1),
      sentence: /^narrow\.png: 1000 pixels wide; a panorama must be 1120 pixels wide\.$/, kit: true },
    { name: 'a picture taller than the kit takes, told from its header', file: 'tall.png',
      bytes: () => pngHeaderOnly(1120, 65536), sentence: /^tall\.png: 65,536 rows; at most 65,535/, kit: true },
  ];
  for (const fault of faults) {
    test(`${fault.name} shows its sentence and the error state`, async () => {
      const path = join(scratch, fault.file);
      writeFileSync(path, fault.bytes());
      assert.equal((await open(path)).state, 'error');
      assert.match(await errorText(), fault.sentence);
      if (fault.kit) {
        const kitRun = kitSays(['pack', path, join(scratch, 'refused.sdm')]);
        assert.equal(kitRun.ok, false);
        assert.equal(await errorText(), `${fault.file}: ${kitRun.lines[0]}.`);
      }
      assert.equal(await download('download-view-file'), null);
      // Nothing of the stadium opened before stays to pass for this file's.
      assert.equal(await page.$eval('#views-section', (e) => e.hidden), true);
    });
  }

  test('two pictures at once are refused, with where a palette to map to goes', async () => {
    assert.equal((await open(join(scratch, 'demo.png'), join(scratch, 'gray.png'))).state, 'error');
    assert.match(await errorText(), /^Open one picture at a time; to map a picture to the game's palette \(a palette PNG such as a screenshot, or a \.pal file\), open that with "Game's palette…"\.$/);
  });

  // The game's palette, opened apart, as a modder takes it: a screenshot of
  // the game saved as a palette PNG, its colours 6-bit values widened.
  async function openGamePalette(path) {
    const input = await page.$('input#open-game-palette');
    await input.uploadFile(path);
    await page.waitForFunction((name) => document.querySelector('#game-palette').textContent.includes(name) &&
      ['ready', 'error', 'idle'].includes(document.body.dataset.state), { timeout: 60000 }, basename(path));
  }
  async function forgetGamePalette() {
    await page.click('#forget-game-palette');
    await page.waitForFunction(() => document.querySelector('#forget-game-palette').hidden &&
      ['ready', 'error'].includes(document.body.dataset.state), { timeout: 60000 });
  }
  const screenshot = () => {
    const path = join(scratch, 'shot.png');
    const six = (i) => (i < 216 ? [Math.floor(i / 36), Math.floor(i / 6) % 6, i % 6].map((l) => l * 12 + 3)
      : [i - 204, i - 204, i - 204]);
    const palette = Array.from({ length: 256 }, (_, i) => six(i).map((v) => (v << 2) | (v >> 4)));
    const data = new Uint8Array(320 * 200).map((_, i) => i % 256);
    writeFileSync(path, encode({ width: 320, height: 200, data, depth: 8, channels: 1, palette }));
    return path;
  };

  test('the game palette opened apart maps the picture as pack --palette and shows the views through it',
    async () => {
      const shot = screenshot();
      // A picture of more colours than a stadium has, which only a palette
      // to map to lets through; and a palette PNG of the panorama's size,
      // opened as the game's palette, never taken for the picture.
      const picture = join(scratch, 'many.png');
      writeFileSync(picture, writePng({ width: W, height: H, depth: 8, colourType: COLOUR_TYPE.rgb,
        samples: (x, y) => rgbOf(band(x, y, 300)) }));
      const master = join(scratch, 'many.sdm');
      const kitRun = kitSays(['pack', '-f', '--palette', shot, picture, master]);
      assert.ok(kitRun.ok, kitRun.lines.join('\n'));
      const kitViews = join(scratch, 'many-views');
      run(kit, ['preview', '-f', '--palette', shot, master, kitViews]);

      await openGamePalette(shot);
      assert.equal((await open(picture)).state, 'ready', await errorText());
      assert.deepEqual(await download('download-master'), readFileSync(master));
      assert.deepEqual(await download('download-palette'), readFileSync(join(scratch, 'many.pal')));
      for (const v of [0, 3, 6]) {
        const [shown, kits] = [decode(await download(`download-view-${v}`)),
          decode(readFileSync(join(kitViews, `view-${v}.png`)))];
        assert.deepEqual(shown.palette, kits.palette, `view ${v}: the colours`);
        assert.deepEqual(shown.data, kits.data, `view ${v}: the indices`);
      }
      const whatNow = await page.$eval('#what-now', (e) => e.textContent);
      for (const words of ['many.sdm into the stadiums folder', 'choose the stadium many', 'game.tmp',
        'from shot.png'])
        assert.ok(whatNow.includes(words), `"${words}" not in: ${whatNow}`);

      // A master file is shown through it too, as views --palette shows it.
      const demo = join(scratch, 'game/stadiums/DEMO.sdm');
      const demoViews = join(scratch, 'demo-views');
      run(kit, ['preview', '-f', '--palette', shot, demo, demoViews]);
      assert.equal((await open(demo)).state, 'ready', await errorText());
      assert.deepEqual(decode(await download('download-view-3')).palette,
        decode(readFileSync(join(demoViews, 'view-3.png'))).palette);

      // A palette PNG of a whole panorama is still the palette, not the picture.
      const panoramaPalette = join(scratch, 'panorama-palette.png');
      writeFileSync(panoramaPalette, readFileSync(join(scratch, 'demo.png')));
      await openGamePalette(panoramaPalette);
      assert.equal((await open(picture)).state, 'ready', await errorText());
      assert.equal(await page.$eval('#status', (e) => e.textContent), 'many.png is open.');
      await forgetGamePalette();
      assert.equal(await page.$eval('#error', (e) => e.textContent),
        `many.png: ${kitSays(['pack', '-f', picture, master]).lines[0]
          .replace('map its colours to a palette with --palette FILE', 'give a palette to map its colours to')}.`);
    });

  test('a screenshot without a palette is refused as the game palette, in the kit\'s words', async () => {
    const rgbShot = join(scratch, 'rgb-shot.png');
    writeFileSync(rgbShot, writePng({ width: 320, height: 200, depth: 8, colourType: COLOUR_TYPE.rgb,
      samples: (x, y) => rgbOf(band(x, y, 20)) }));
    const kitRun = kitSays(['pack', '-f', '--palette', rgbShot, join(scratch, 'demo.png'), join(scratch, 'x.sdm')]);
    assert.equal(kitRun.ok, false);
    const input = await page.$('input#open-game-palette');
    await input.uploadFile(rgbShot);
    await page.waitForFunction(() => document.body.dataset.state === 'error', { timeout: 60000 });
    assert.equal(await errorText(), `rgb-shot.png: ${kitRun.lines[0]}.`);
    assert.equal(await page.$eval('#forget-game-palette', (e) => e.hidden), true);
  });

  test('nothing went wrong in the page', () => {
    assert.deepEqual(problems, []);
  });
});

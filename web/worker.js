// The studio's worker: reads the files, runs our library and game-files code
// (the WebAssembly module) and posts the results, so the page never blocks.
import createStudioModule from './studio-module.js';
import { decode, encode, hasPngSignature } from './vendor/fast-png.js';

let module_;
// The game's facts, as the module gives them (studio_facts).
let facts;
const loaded = createStudioModule({
  // The module reports each view as it is packed.
  onViewPacked: (view, packedLength) => postMessage({ type: 'view', view, packedLength }),
}).then((m) => {
  module_ = m;
  facts = JSON.parse(m.UTF8ToString(m._studio_facts()));
  postMessage({ type: 'facts', facts });
});

// The game's palette, opened on its own (a screenshot of the game as a
// palette PNG, a .pal or a JASC-PAL file): pictures are mapped to it and
// every stadium is shown through it. Null until one is opened.
let gamePalette = null;
// The files opened last, opened again when the game's palette changes.
let lastFiles = null;

// A failure the user can act on: its message is the sentence shown.
class StudioError extends Error {}

// Copies each of arrays (typed arrays, or null for none) into the module's
// memory for the length of fn, which gets [pointer, length] pairs.
function withArrays(arrays, fn) {
  const bytes = arrays.map((a) => (a ? new Uint8Array(a.buffer, a.byteOffset, a.byteLength) : new Uint8Array(0)));
  const places = bytes.map((b) => module_._malloc(Math.max(b.length, 1)));
  try {
    bytes.forEach((b, i) => module_.HEAPU8.set(b, places[i]));
    return fn(places.map((at, i) => [at, arrays[i] ? arrays[i].length : 0]));
  } finally {
    places.forEach((at) => module_._free(at));
  }
}

function withBytes(bytes, fn) {
  return withArrays([bytes], ([[at, size]]) => fn(at, size));
}

function withText(text, fn) {
  return withBytes(new TextEncoder().encode(text), fn);
}

// The module keeps its latest results; this copies one out by its name.
function output(name) {
  const kind = facts.outputs[name];
  const at = module_._studio_output(kind);
  return module_.HEAPU8.slice(at, at + module_._studio_output_size(kind));
}

function message(pointer) {
  return pointer ? module_.UTF8ToString(pointer) : '';
}

function kindOf(file) {
  const lower = file.name.toLowerCase();
  if (hasPngSignature(new Uint8Array(file.bytes)) || lower.endsWith('.png')) return 'picture';
  if (lower.endsWith(facts.extensions.master)) return 'master';
  if (lower.endsWith(facts.extensions.palette)) return 'palette';
  if (lower.endsWith(facts.extensions.viewFile)) return 'viewFile';
  throw new StudioError(`${file.name} is not a picture, master file, palette or stadium view file.`);
}

function baseName(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// A PNG's header, read before the pixels are decoded, so that a picture too
// large takes no memory; null without one. (PNG's own layout: the signature,
// then IHDR.)
function pngHeader(bytes) {
  const IHDR = [0x49, 0x48, 0x44, 0x52];
  if (bytes.length < 26 || IHDR.some((b, i) => bytes[12 + i] !== b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  return { width: view.getUint32(16), height: view.getUint32(20), depth: bytes[24], colourType: bytes[25] };
}

// A PNG file decoded, or the studio's sentence for one that is not.
function decodePng(file, bytes) {
  try {
    return decode(bytes);
  } catch (err) {
    throw new StudioError(`${file.name} cannot be read as a PNG picture (${err.message}).`);
  }
}

// A PLTE as RGB triples: fast-png gives each entry's tRNS alpha, if any, as
// a fourth value.
function rgbOf(entries) {
  return Uint8Array.from(entries.flatMap((c) => c.slice(0, 3)));
}

// The picture as the module takes it: decoded here, converted there by the
// kit's rules, mapped to the palette file's colours when one is given.
function readPicture(file, paletteFile) {
  const bytes = new Uint8Array(file.bytes);
  const header = pngHeader(bytes);
  if (header) {
    const fault = message(module_._studio_check_picture(header.width, header.height, header.depth,
      header.colourType));
    if (fault) throw new StudioError(`${file.name}: ${fault}`);
  }
  const png = decodePng(file, bytes);
  const entries = png.palette ?? [];
  const plte = rgbOf(entries);
  const alphas = entries.some((c) => c.length > 3) ? Uint8Array.from(entries, (c) => c[3] ?? 255) : null;
  const transparent = png.palette ? null : png.transparency ?? null;
  usePalette(paletteFile);
  const fault = message(withArrays([png.data, plte, alphas, transparent],
    ([[data], [plteAt], [alphasAt, alphaCount], [transparentAt, transparentCount]]) =>
      module_._studio_read_picture(png.width, png.height, png.depth, header.colourType, data,
        png.data.byteLength, plteAt, entries.length, alphasAt, alphaCount, transparentAt, transparentCount)));
  // The kit's words, as the kit gives them after the file's name.
  if (fault) throw new StudioError(`${file.name}: ${fault}`);
}

// A palette file's colours as the module takes them: the colours pictures
// are mapped to and stadiums shown with. A PNG is a palette PNG, whose
// PLTE is the palette; none clears the colours to map to.
function usePalette(file) {
  if (!file) {
    module_._studio_map_to_palette(0, 0);
    return;
  }
  const bytes = new Uint8Array(file.bytes);
  if (!hasPngSignature(bytes)) {
    const fault = message(withBytes(bytes, (at, size) => module_._studio_map_to_palette(at, size)));
    if (fault) throw new StudioError(`${file.name} ${fault}`);
    return;
  }
  const header = pngHeader(bytes);
  const png = decodePng(file, bytes);
  const entries = png.palette ?? [];
  const plte = rgbOf(entries);
  const fault = message(withBytes(plte, (at) => module_._studio_map_to_png_palette(header?.depth ?? png.depth,
    header?.colourType ?? 0, at, entries.length)));
  if (fault) throw new StudioError(`${file.name}: ${fault}`);
}

function prepare(master, fileName) {
  const status = withBytes(master, (at, size) => module_._studio_prepare(at, size));
  const fault = message(module_._studio_prepare_fault(status));
  if (fault) throw new StudioError(`${fileName} ${fault}`);
  const packedLengths = [];
  for (let v = 0; v < facts.viewCount; ++v) packedLengths.push(module_._studio_packed_length(v));
  const views = [];
  for (let v = 0; v < facts.viewCount; ++v) {
    module_._studio_cut_view(v);
    views.push(output('view'));
  }
  return { packedLengths, views, band: output('band'), viewFile: module_._studio_view_file_complete()
    ? output('viewFile') : null };
}

function pictureResult(file, paletteFile) {
  readPicture(file, paletteFile);
  const palette = output('palette');
  const colours = output('colours');
  const notes = new TextDecoder().decode(output('notes')).split('\n').filter(Boolean);
  if (!palette.length) {
    notes.unshift(`Shown in grayscale (no palette found): ${file.name} is a grayscale picture, whose ` +
      'values are taken as colour numbers; it has no palette to offer.');
  }
  postMessage({ type: 'step', text: 'Packing the master file…' });
  const status = module_._studio_pack_picture();
  if (status !== 0) throw new StudioError(`${file.name} cannot be packed (${message(module_._studio_status_text(status))}).`);
  const master = output('master');
  return { master, palette: palette.length ? palette : null, colours, notes, ...prepare(master, file.name) };
}

// The colours of a palette file, else grayscale (and then no palette to
// offer, and a note that says so).
function paletteFrom(file, shown) {
  if (!file) {
    module_._studio_grayscale();
    const notes = [`Shown in grayscale (no palette found): open ${shown.name} together with its palette ` +
      `(${facts.extensions.palette} file) to see its colours.`];
    return { palette: null, colours: output('colours'), notes };
  }
  if (hasPngSignature(new Uint8Array(file.bytes))) {
    usePalette(file);
  } else {
    const fault = message(withBytes(new Uint8Array(file.bytes), (at, size) => module_._studio_read_palette(at, size)));
    if (fault) throw new StudioError(`${file.name} ${fault}`);
  }
  return { palette: output('palette'), colours: output('colours'), notes: [] };
}

function masterResult(file, paletteFile) {
  const colours = paletteFrom(paletteFile, file);
  const master = new Uint8Array(file.bytes);
  const kindFault = message(withBytes(master, (at, size) => module_._studio_master_kind_fault(at, size)));
  if (kindFault) throw new StudioError(`${file.name} ${kindFault}`);
  return { master, ...colours, ...prepare(master, file.name) };
}

function viewFileResult(file, paletteFile) {
  const colours = paletteFrom(paletteFile, file);
  const bytes = new Uint8Array(file.bytes);
  const fault = message(withBytes(bytes, (at, size) => module_._studio_read_view_file(at, size)));
  if (fault) throw new StudioError(`${file.name} ${fault}`);
  const packedLengths = [];
  const views = [];
  for (let v = 0; v < facts.viewCount; ++v) {
    packedLengths.push(module_._studio_view_file_packed_size(v));
    module_._studio_unpacked_view(v);
    views.push(output('view'));
  }
  return { master: null, ...colours, packedLengths, views, band: null, viewFile: bytes };
}

function viewPngs(views, colours) {
  const palette = [];
  for (let i = 0; i < colours.length; i += 3) palette.push([colours[i], colours[i + 1], colours[i + 2]]);
  return views.map((data) => encode({ width: facts.viewWidth, height: facts.viewHeight, data, depth: 8,
    channels: 1, palette }));
}

function open(files) {
  const byKind = { picture: [], master: [], palette: [], viewFile: [] };
  for (const file of files) byKind[kindOf(file)].push(file);
  const main = [...byKind.picture, ...byKind.master, ...byKind.viewFile];
  if (main.length !== 1 || byKind.palette.length > 1) {
    throw new StudioError(main.length === 0
      ? 'A palette alone shows nothing: open it together with a picture, a master file or a stadium view file.'
      : byKind.picture.length > 1 && main.length === byKind.picture.length
        ? `Open one picture at a time; to map a picture to the game's palette (a palette PNG such as a ` +
          `screenshot, or a ${facts.extensions.palette} file), open that with "Game's palette…".`
        : 'Open one picture, master file or stadium view file at a time (with at most one palette).');
  }
  const file = main[0];
  // The game's palette, when one is open, rather than one opened with the file.
  const paletteFile = gamePalette ?? byKind.palette[0];
  const result = byKind.picture.length ? pictureResult(file, paletteFile)
    : byKind.master.length ? masterResult(file, paletteFile) : viewFileResult(file, paletteFile);
  result.viewPngs = viewPngs(result.views, result.colours);
  result.source = { name: file.name, base: baseName(file.name), kind: kindOf(file) };
  result.gamePalette = gamePalette?.name ?? null;
  return result;
}

onmessage = async (event) => {
  await loaded;
  const request = event.data;
  if (request.type === 'name') {
    const fault = message(withText(request.name, (at, size) => module_._studio_check_name(at, size)));
    postMessage({ type: 'name', name: request.name, fault });
    return;
  }
  let files = request.files;
  if (request.type === 'gamePalette') {
    // Told at once when it is no palette, before any stadium is open.
    try {
      if (request.file) usePalette(request.file);
    } catch (err) {
      gamePalette = null;
      postMessage({ type: 'gamePalette', name: null, reopening: false });
      postMessage({ type: 'error', message: err.message });
      return;
    }
    gamePalette = request.file;
    postMessage({ type: 'gamePalette', name: gamePalette?.name ?? null, reopening: Boolean(lastFiles) });
    if (!lastFiles) return;
    files = lastFiles;
  }
  // Kept for a change of the game's palette: copies, as the results sent
  // to the page take the buffers they came in.
  lastFiles = files.map((f) => ({ name: f.name, bytes: f.bytes.slice(0) }));
  try {
    const result = open(files);
    const transfer = [result.band, result.master, result.viewFile, ...result.views, ...result.viewPngs]
      .filter(Boolean).map((b) => b.buffer);
    postMessage({ type: 'done', result }, transfer);
  } catch (err) {
    const sentence = err instanceof StudioError ? err.message
      : `Something went wrong inside the studio (${err.message}); please report it.`;
    postMessage({ type: 'error', message: sentence });
  }
};

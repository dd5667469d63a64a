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

// A failure the user can act on: its message is the sentence shown.
class StudioError extends Error {}

// Copies bytes into the module's memory for the length of fn.
function withBytes(bytes, fn) {
  const at = module_._malloc(Math.max(bytes.length, 1));
  module_.HEAPU8.set(bytes, at);
  try {
    return fn(at, bytes.length);
  } finally {
    module_._free(at);
  }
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

// The size a PNG's header gives, read before the pixels are decoded, so that
// a picture too large for a panorama takes no memory; null without a header.
function pngHeaderSize(bytes) {
  const IHDR = [0x49, 0x48, 0x44, 0x52];
  if (bytes.length < 24 || IHDR.some((b, i) => bytes[12 + i] !== b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

function decodePicture(file) {
  const size = pngHeaderSize(new Uint8Array(file.bytes));
  if (size) {
    const fault = message(module_._studio_check_picture(size.width, size.height));
    if (fault) throw new StudioError(`${file.name} ${fault}`);
  }
  let png;
  try {
    png = decode(new Uint8Array(file.bytes));
  } catch (err) {
    throw new StudioError(`${file.name} cannot be read as a PNG picture (${err.message}).`);
  }
  const palette = png.channels === 1 && png.palette;
  const grayscale = png.channels === 1 && !png.palette;
  if (png.depth !== 8 || !(palette || grayscale)) {
    throw new StudioError(`${file.name} is not a palette PNG: the studio needs an 8-bit palette ` +
      '(or 8-bit grayscale) picture whose pixels are colour numbers.');
  }
  const fault = message(module_._studio_check_picture(png.width, png.height));
  if (fault) throw new StudioError(`${file.name} ${fault}`);
  // PLTE as 8-bit red, green, blue triples; a grayscale picture has none.
  if (!palette) return { pixels: png.data, plte: null };
  const plte = new Uint8Array(palette.length * 3);
  palette.forEach((c, i) => plte.set([c[0], c[1], c[2]], i * 3));
  return { pixels: png.data, plte };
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

function pictureResult(file) {
  const { pixels, plte } = decodePicture(file);
  // A grayscale picture holds indices into some other palette: no palette to offer.
  if (plte) {
    withBytes(plte, (at, size) => module_._studio_palette_from_png(at, size / 3));
  } else {
    module_._studio_grayscale();
  }
  const palette = plte ? output('palette') : null;
  const colours = output('colours');
  postMessage({ type: 'step', text: 'Packing the master file…' });
  const status = withBytes(pixels, (at, size) => module_._studio_pack_master(at, size));
  if (status !== 0) throw new StudioError(`${file.name} cannot be packed (${message(module_._studio_status_text(status))}).`);
  const master = output('master');
  const notes = plte ? [] : [`Shown in grayscale (no palette found): ${file.name} is a grayscale picture, whose ` +
    'values are taken as colour numbers; it has no palette to offer.'];
  return { master, palette, colours, notes, ...prepare(master, file.name) };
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
  const fault = message(withBytes(new Uint8Array(file.bytes), (at, size) => module_._studio_read_palette(at, size)));
  if (fault) throw new StudioError(`${file.name} ${fault}`);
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
      ? 'A palette alone shows nothing: open it together with a master file or a stadium view file.'
      : 'Open one picture, master file or stadium view file at a time (with at most one palette).');
  }
  const file = main[0];
  const paletteFile = byKind.palette[0];
  if (byKind.picture.length && paletteFile) {
    throw new StudioError('A picture brings its own palette: open the PNG file alone.');
  }
  const result = byKind.picture.length ? pictureResult(file)
    : byKind.master.length ? masterResult(file, paletteFile) : viewFileResult(file, paletteFile);
  result.viewPngs = viewPngs(result.views, result.colours);
  result.source = { name: file.name, base: baseName(file.name), kind: kindOf(file) };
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
  try {
    const result = open(request.files);
    const transfer = [result.band, result.master, result.viewFile, ...result.views, ...result.viewPngs]
      .filter(Boolean).map((b) => b.buffer);
    postMessage({ type: 'done', result }, transfer);
  } catch (err) {
    const sentence = err instanceof StudioError ? err.message
      : `Something went wrong inside the studio (${err.message}); please report it.`;
    postMessage({ type: 'error', message: sentence });
  }
};

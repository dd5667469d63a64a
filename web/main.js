// The studio page: hands the chosen files to the worker and shows what it
// sends back. The page itself knows no file format and no geometry: both
// come from the worker's module.
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });

const $ = (id) => document.getElementById(id);
const openInput = $('open');
const nameInput = $('name');
const numberFormat = new Intl.NumberFormat('en');

// The game's facts, from the worker's module.
let facts = null;
let result = null;
let nameFault = '';
let urls = [];
// The file the name field was typed for: the open file's name, or
// OPENING while the files being opened are not known yet; null when the
// field follows each file opened.
const OPENING = Symbol('opening');
let typedFor = null;

function setState(state) {
  document.body.dataset.state = state;
}

// One sentence, and nothing left on the page that could pass for a result.
function showError(sentence) {
  $('error').textContent = sentence;
  $('status').textContent = '';
  for (const id of ['band-section', 'views-section', 'files-section', 'what-now-section']) $(id).hidden = true;
  showNotes([]);
  setState('error');
}

function forgetDownloads() {
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  for (const link of document.querySelectorAll('a[download]')) {
    link.removeAttribute('href');
    link.hidden = true;
  }
}

function offer(link, bytes, fileName, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  urls.push(url);
  link.href = url;
  link.download = fileName;
  link.textContent = fileName;
  link.hidden = false;
}

// Palette indices -> RGBA pixels of a canvas.
function paint(canvas, pixels, width, height, colours) {
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  const rgba = image.data;
  for (let i = 0; i < pixels.length; ++i) {
    const c = pixels[i] * 3;
    rgba[4 * i] = colours[c];
    rgba[4 * i + 1] = colours[c + 1];
    rgba[4 * i + 2] = colours[c + 2];
    rgba[4 * i + 3] = 255;
  }
  context.putImageData(image, 0, 0);
}

const SVG = 'http://www.w3.org/2000/svg';

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// The band with a labelled frame for every view.
function showBand(band, colours) {
  const section = $('band-section');
  section.hidden = !band;
  if (!band) return;
  const width = facts.panoramaWidth;
  const rows = facts.bandEndRow - facts.bandFirstRow;
  const holder = section.querySelector('.band-holder') ?? document.createElement('div');
  holder.className = 'band-holder';
  const canvas = $('band');
  holder.append(canvas);
  section.append(holder);
  paint(canvas, band, width, rows, colours);
  holder.querySelector('svg')?.remove();
  const svg = svgElement('svg', { viewBox: `0 0 ${width} ${rows}`, preserveAspectRatio: 'none',
    'aria-label': 'Where the views are cut' });
  facts.views.forEach((view, v) => {
    const x = view.left;
    const y = view.top - facts.bandFirstRow;
    // Lower rows are dashed and labelled at their foot, clear of the frames above.
    const group = svgElement('g', { class: `frame frame-${v}${view.row ? ' lower' : ''}` });
    group.append(svgElement('rect', { x: x + 1, y: y + 1, width: facts.viewWidth - 2,
      height: facts.viewHeight - 2 }));
    const label = svgElement('text', { x: x + 6, y: y + (view.row ? facts.viewHeight - 8 : 18) });
    label.textContent = `${v}`;
    group.append(label);
    svg.append(group);
  });
  holder.append(svg);
}

function viewCard(v) {
  const card = document.createElement('figure');
  card.className = 'view';
  card.id = `view-${v}`;
  card.innerHTML = `<canvas></canvas><figcaption><span class="title">View ${v}</span>
    <span class="bar"><span class="fill"></span></span><span class="size">waiting</span>
    <a id="download-view-${v}" hidden>PNG</a></figcaption>`;
  return card;
}

function resetViews() {
  const holder = $('views');
  holder.replaceChildren(...facts.views.map((_, v) => viewCard(v)));
}

function showPackedSize(v, packedLength) {
  const card = $(`view-${v}`);
  const limit = facts.packedSizeLimit;
  const over = packedLength > limit;
  card.classList.toggle('over', over);
  card.querySelector('.fill').style.width = `${Math.min(packedLength / limit, 1) * 100}%`;
  card.querySelector('.size').textContent = over
    ? `${numberFormat.format(packedLength)} bytes: too detailed, over the ${numberFormat.format(limit)}-byte limit`
    : `${numberFormat.format(packedLength)} of ${numberFormat.format(limit)} bytes`;
}

// The master file and the palette carry the stadium name; without a valid
// name they are not offered (the note beside the field says why).
function offerDownloads() {
  forgetDownloads();
  if (!result) return;
  const binary = 'application/octet-stream';
  if (!nameFault) {
    const { master, palette } = facts.extensions;
    if (result.master) offer($('download-master'), result.master, `${nameInput.value}${master}`, binary);
    if (result.palette) offer($('download-palette'), result.palette, `${nameInput.value}${palette}`, binary);
  }
  if (result.viewFile) offer($('download-view-file'), result.viewFile, facts.viewFileName, binary);
  result.viewPngs.forEach((png, v) => offer($(`download-view-${v}`), png, `view-${v}.png`, 'image/png'));
  showWhatNow();
}

// After the downloads: which file goes where in the game's folder, the
// stadium's name, and how to get the game's colours.
function showWhatNow() {
  const { stadiums, gameState, control } = facts.gameFiles;
  const { master, palette } = facts.extensions;
  const name = nameInput.value;
  const steps = [`Back up the game's folder first: its ${stadiums} folder, ${gameState} and ${control}.`];
  if (result.master && nameFault) {
    steps.push(`Give the stadium a name the game can select (${nameFault}), then download its master file.`);
  } else if (result.master) {
    steps.push(`Put ${name}${master} into the ${stadiums} folder in the game's folder.` +
      (result.palette ? ` ${name}${palette} is the record of the picture's colours that the kit and this ` +
        'page show it in; the game does not read it, so keep it beside the master file.' : ''));
    steps.push(`In the game, choose the stadium ${name}: the game writes its name into ${gameState} and ` +
      `runs its own preparation, which makes ${facts.viewFileName} from ${name}${master}. (The ` +
      `${facts.viewFileName} here is what that preparation makes: to look at, or for a game run without ` +
      `a DOS emulator, whose preparation is stadium-prep.)`);
  }
  if (result.source.kind === 'picture' && !result.gamePalette) {
    steps.push("The game shows the stadium through its own palette, not the picture's colours. To pack " +
      "the picture in the game's colours, take a screenshot of the game in one of its 256-colour screens, " +
      `saved as a palette PNG, and open it with "Game's palette…".`);
  } else if (result.gamePalette) {
    steps.push(`Shown through the game's palette from ${result.gamePalette}` +
      (result.source.kind === 'picture' ? ', which the picture was mapped to: these are the game\'s colours.'
        : ': these are the game\'s colours.'));
  }
  $('what-now').replaceChildren(...steps.map((text) => Object.assign(document.createElement('li'),
    { textContent: text })));
  $('what-now-section').hidden = false;
}

// What the user should know about how the picture is shown or was taken.
function showNotes(notes) {
  const list = $('notes');
  list.replaceChildren(...notes.map((text) => Object.assign(document.createElement('li'), { textContent: text })));
  list.hidden = !notes.length;
}

function showResult() {
  $('error').textContent = '';
  $('views-section').hidden = false;
  $('status').textContent = `${result.source.name} is open.`;
  showNotes(result.notes);
  showBand(result.band, result.colours);
  result.views.forEach((pixels, v) => {
    paint($(`view-${v}`).querySelector('canvas'), pixels, facts.viewWidth, facts.viewHeight, result.colours);
    showPackedSize(v, result.packedLengths[v]);
  });
  const over = result.packedLengths.flatMap((length, v) => (length > facts.packedSizeLimit ? [v] : []));
  const total = result.packedLengths.reduce((sum, length) => sum + length, 0) + facts.trailerBytes;
  $('total').textContent = over.length
    ? `No ${facts.viewFileName}: ${over.length === 1 ? 'view' : 'views'} ${over.join(', ')} ${over.length === 1 ? 'is' : 'are'} ` +
      `too detailed to store (the game's size table holds at most ${numberFormat.format(facts.packedSizeLimit)} ` +
      'bytes a view); simplify the picture there.'
    : `${facts.viewFileName}: ${numberFormat.format(total)} bytes (${facts.viewCount} packed views and ` +
      `their ${facts.trailerBytes}-byte size table).`;
  $('total').classList.toggle('over', over.length > 0);
  $('files-section').hidden = false;
  offerDownloads();
  setState('ready');
}

worker.onmessage = ({ data }) => {
  switch (data.type) {
    case 'facts':
      facts = data.facts;
      showPictureRule();
      resetViews();
      break;
    case 'step':
      $('status').textContent = data.text;
      break;
    case 'view':
      $('status').textContent = `Packing view ${data.view + 1} of ${facts.viewCount}…`;
      showPackedSize(data.view, data.packedLength);
      break;
    case 'done':
      result = data.result;
      if (typedFor === OPENING) typedFor = result.source.name;
      if (typedFor !== result.source.name) {
        typedFor = null;
        nameInput.value = result.source.base;
        checkName();
      }
      showResult();
      break;
    case 'gamePalette':
      $('game-palette').textContent = data.name
        ? `Game's palette: ${data.name}. Pictures are mapped to it and every stadium is shown through it.`
        : 'No game palette open: a picture keeps its own colours.';
      $('forget-game-palette').hidden = !data.name;
      // Without a stadium to open again, nothing more comes.
      if (!data.reopening && document.body.dataset.state === 'working') setState(result ? 'ready' : 'idle');
      break;
    case 'name':
      if (data.name !== nameInput.value) break;
      nameFault = data.fault;
      $('name-note').textContent = nameFault;
      nameInput.setCustomValidity(nameFault);
      offerDownloads();
      break;
    case 'error':
      result = null;
      forgetDownloads();
      showError(data.message);
      break;
  }
};

worker.onerror = (event) => {
  event.preventDefault();
  showError('The studio could not start its worker; please reload the page.');
};

async function openFiles(fileList) {
  const files = [...fileList];
  if (!files.length) return;
  setState('working');
  $('error').textContent = '';
  $('status').textContent = 'Reading…';
  if (facts) resetViews();
  $('views-section').hidden = false;
  forgetDownloads();
  let read;
  try {
    read = await Promise.all(files.map(async (f) => ({ name: f.name, bytes: await f.arrayBuffer() })));
  } catch (err) {
    showError(`The files could not be read (${err.message}).`);
    return;
  }
  worker.postMessage({ type: 'open', files: read }, read.map((f) => f.bytes));
}

// The pictures the page takes, in the intro, and the files the chooser offers.
function showPictureRule() {
  const n = (value) => numberFormat.format(value);
  $('picture-rule').textContent = `${n(facts.panoramaWidth)} pixels wide and ${n(facts.bandEndRow)} to ` +
    `${n(facts.maxPictureRows)} rows high`;
  const { master, palette, viewFile } = facts.extensions;
  openInput.accept = ['.png', master, palette, viewFile, 'image/png'].join(',');
  $('open-game-palette').accept = ['.png', palette, 'image/png'].join(',');
}

// The game's palette, apart from the stadium's files, so that a palette PNG
// is never taken for the picture. The stadium open is opened again with it.
async function openGamePalette(file) {
  if (!file) return;
  setState('working');
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (err) {
    showError(`${file.name} could not be read (${err.message}).`);
    return;
  }
  worker.postMessage({ type: 'gamePalette', file: { name: file.name, bytes } }, [bytes]);
}

function checkName() {
  worker.postMessage({ type: 'name', name: nameInput.value });
}

$('forget-game-palette').addEventListener('click', () => {
  setState('working');
  worker.postMessage({ type: 'gamePalette', file: null });
});
$('open-game-palette').addEventListener('change', () => {
  const input = $('open-game-palette');
  openGamePalette(input.files[0]);
  input.value = '';
});
openInput.addEventListener('change', () => {
  openFiles(openInput.files);
  openInput.value = '';
});
// A typed name holds for the file it was typed for (opened again, say after
// editing it), not for the next one.
nameInput.addEventListener('input', () => {
  typedFor = document.body.dataset.state === 'working' ? OPENING : result?.source.name ?? OPENING;
  checkName();
});

// The whole page takes dropped files.
let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
  event.preventDefault();
  ++dragDepth;
  $('drop-hint').hidden = false;
});
document.addEventListener('dragleave', () => {
  if (--dragDepth <= 0) $('drop-hint').hidden = true;
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  $('drop-hint').hidden = true;
  openFiles(event.dataTransfer.files);
});

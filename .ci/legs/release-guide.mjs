// The release leg's reading of a release file's guide (its README.txt):
//   node release-guide.mjs steps README.txt OUTDIR
//       the walkthrough's steps, as typed at the prompt: OUTDIR/N.command
//       holds step N's words, each ended by NUL; OUTDIR/N.expected the lines
//       the guide shows it printing
//   node release-guide.mjs files README.txt 'The Windows zip:' DIR
//       the files the guide lists under that line are the ones in DIR
//   node release-guide.mjs links README.txt DIR
//       every link of the guide leads to a file in DIR
//   node release-guide.mjs plain README.txt
//       it reads as plain text: no HTML, no image, no line over 80 columns
// The guide is read as the user reads it; nothing of it is run here.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [command, guide, ...args] = process.argv.slice(2);
const lines = readFileSync(guide, 'utf8').replace(/\r\n/g, '\n').split('\n');
const fail = (message) => {
  console.error(`release-guide: ${guide}: ${message}`);
  process.exit(1);
};

// The lines of the section whose heading is `title`, up to the next one.
function section(title) {
  const start = lines.indexOf(`## ${title}`);
  if (start < 0) fail(`no section "${title}"`);
  const end = lines.findIndex((line, i) => i > start && line.startsWith('## '));
  return lines.slice(start + 1, end < 0 ? lines.length : end);
}

if (command === 'steps') {
  const [out] = args;
  mkdirSync(out, { recursive: true });
  const steps = [];
  let inBlock = false;
  for (const line of section('A walkthrough')) {
    if (line.startsWith('```')) {
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) continue;
    if (line.startsWith('> ')) steps.push({ words: line.slice(2).trim().split(/ +/), expected: [] });
    else if (steps.length === 0) fail(`the walkthrough shows "${line}" before any command`);
    else steps.at(-1).expected.push(line);
  }
  if (inBlock) fail('the walkthrough ends inside a block');
  if (steps.length === 0) fail('the walkthrough has no commands');
  steps.forEach((step, i) => {
    writeFileSync(join(out, `${i + 1}.command`), step.words.map((w) => `${w}\0`).join(''));
    writeFileSync(join(out, `${i + 1}.expected`), step.expected.map((l) => `${l}\n`).join(''));
  });
  console.log(steps.length);
} else if (command === 'files') {
  const [heading, dir] = args;
  const start = lines.indexOf(heading);
  if (start < 0) fail(`no line "${heading}"`);
  // The list after the heading: its items and their continuation lines.
  const listed = [];
  for (let i = start + 1; i < lines.length; ++i) {
    if (lines[i] === '' && listed.length === 0) continue;
    if (lines[i].startsWith('  ')) continue;
    const item = /^- `([^`]+)`:/.exec(lines[i]);
    if (!item) break;
    listed.push(item[1]);
  }
  const present = readdirSync(dir).sort();
  if (JSON.stringify([...listed].sort()) !== JSON.stringify(present))
    fail(`"${heading}" lists ${listed.join(' ')}; ${dir} holds ${present.join(' ')}`);
} else if (command === 'links') {
  const [dir] = args;
  const text = lines.join('\n');
  for (const [, target] of text.matchAll(/\]\(([^)\s]*)\)/g)) {
    if (/^https?:/.test(target)) continue;
    const file = target.split('#')[0];
    if (file === '' || !existsSync(join(dir, file))) fail(`links to ${target}, which ${dir} lacks`);
  }
} else if (command === 'plain') {
  lines.forEach((line, i) => {
    if ([...line].length > 80) fail(`line ${i + 1} is ${[...line].length} columns wide`);
    if (/<[a-z!/]/i.test(line)) fail(`line ${i + 1} holds HTML: ${line}`);
    if (line.includes('![')) fail(`line ${i + 1} holds an image: ${line}`);
  });
} else {
  console.error('usage: release-guide.mjs steps README.txt OUTDIR | files README.txt LINE DIR | links README.txt DIR | plain README.txt');
  process.exit(2);
}

// The page's side of the web edition: one xterm.js screen shared by every
// program, as the one monitor of a DOS machine is; the keyboard and mouse
// that xterm.js reports; the issue's files, fetched once and given to every
// program's file system; program execution, one module per program; the
// song; and the picture viewer's canvas.
import { Terminal } from './lib/xterm.mjs';

// The VGA text palette, the sixteen colours a DOS screen shows.
const VGA = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
const NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'yellow', 'white'];
const theme = { background: VGA[0], foreground: VGA[7], cursor: VGA[7], cursorAccent: VGA[0] };
NAMES.forEach((n, i) => {
  theme[n] = VGA[i];
  theme['bright' + n[0].toUpperCase() + n.slice(1)] = VGA[i + 8];
});

const FONT = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
const screenEl = document.getElementById('screen');
const pictureEl = document.getElementById('picture');
const noticeEl = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');

const term = new Terminal({
  cols: 80, rows: 25, scrollback: 0, fontFamily: FONT, fontSize: 16, lineHeight: 1,
  letterSpacing: 0, theme, screenReaderMode: true, cursorBlink: true, cursorStyle: 'underline',
  drawBoldTextInBrightColors: false, fontWeightBold: 'normal', minimumContrastRatio: 1,
  customGlyphs: true, allowProposedApi: false, macOptionIsMeta: true,
});
term.open(screenEl);

// The font is scaled so that exactly 80 by 25 or 50 cells fill the window.
const measure = document.createElement('span');
measure.style.cssText = `position:absolute;visibility:hidden;white-space:pre;font-family:${FONT};font-size:100px;line-height:1`;
measure.textContent = 'W'.repeat(20);
document.body.appendChild(measure);
function fit() {
  const box = measure.getBoundingClientRect();
  const cellW = box.width / 20 / 100, cellH = box.height / 100;
  let size = Math.floor(Math.min(innerWidth / (80 * cellW), innerHeight / (term.rows * cellH)));
  term.options.fontSize = Math.max(4, size);
  // xterm.js rounds its cells to whole pixels: shrink until the screen fits.
  const screen = screenEl.querySelector('.xterm-screen');
  for (let i = 0; screen && i < 8 && size > 4; i++) {
    const r = screen.getBoundingClientRect();
    if (r.width <= innerWidth && r.height <= innerHeight) break;
    term.options.fontSize = --size;
  }
  placePicture();
}
addEventListener('resize', fit);

// Input: whatever xterm.js reports is queued for the running program, which
// decodes it as a terminal's input.
const encoder = new TextEncoder();
const input = { chunks: [], wake: null, idle: false };
function pushInput(bytes) {
  input.chunks.push(bytes);
  if (input.wake) input.wake();
}
term.onData(d => pushInput(encoder.encode(d)));
term.onBinary(d => pushInput(Uint8Array.from(d, c => c.charCodeAt(0) & 0xff)));
// The first key or click may start the page's audio (browsers wait for one).
for (const ev of ['keydown', 'pointerdown']) addEventListener(ev, () => song.unlock(), true);

function take(cap) {
  const out = new Uint8Array(cap);
  let n = 0;
  while (input.chunks.length && n < cap) {
    const c = input.chunks[0];
    const k = Math.min(cap - n, c.length);
    out.set(c.subarray(0, k), n);
    n += k;
    if (k === c.length) input.chunks.shift(); else input.chunks[0] = c.subarray(k);
  }
  return out.subarray(0, n);
}

function waitInput(ms) {
  if (input.chunks.length) return Promise.resolve();
  // A wait without a timer: the program has nothing to do until input.
  input.idle = ms < 0;
  return new Promise(resolve => {
    const timer = ms >= 0 ? setTimeout(done, ms) : 0;
    function done() {
      clearTimeout(timer);
      input.idle = false;
      if (input.wake === done) input.wake = null;
      resolve();
    }
    input.wake = done;
  });
}

// A task's turn for the page (drawing, input) without a timer's delay.
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => { const r = turns.shift(); if (r) r(); };
function yieldToPage() {
  return new Promise(r => { turns.push(r); channel.port2.postMessage(0); });
}

// The issue's files, fetched once for the page.
const issue = { programs: [], files: new Map() };
async function loadIssue() {
  const res = await fetch('issue.json');
  if (!res.ok) throw new Error(`issue.json: ${res.status} ${res.statusText}`);
  const manifest = await res.json();
  issue.programs = manifest.programs;
  // A file the server does not have is missing, as on a disk without it:
  // the programs tell the reader so with their own messages.
  await Promise.all(manifest.files.map(async name => {
    try {
      const r = await fetch('issue/' + name);
      if (r.ok) issue.files.set(name, new Uint8Array(await r.arrayBuffer()));
    } catch (e) { /* missing */ }
  }));
}

function populate(FS) {
  for (const [name, bytes] of issue.files) FS.writeFile('/' + name, bytes);
  // The program files are there by name, so that a program can find its
  // neighbours; running one is the page's work.
  for (const name of issue.programs) FS.writeFile('/' + name, new Uint8Array(0));
  FS.chdir('/');
}

const factories = new Map();
function factory(name) {
  if (!factories.has(name)) {
    const p = import(`./${name}.js`).then(m => m.default);
    p.catch(() => factories.delete(name));
    factories.set(name, p);
  }
  return factories.get(name);
}

const stats = { frames: 0, bytes: 0, lastWrite: 0, unparsed: 0, looks: 0 };
function write(bytes) {
  stats.frames++;
  stats.bytes += bytes.length;
  stats.unparsed++;
  term.write(bytes, () => { stats.lastWrite = performance.now(); stats.unparsed--; });
}

// A new text mode: the frame that follows repaints every cell, so bytes of
// the old mode still queued cannot leave anything behind.
function setRows(rows) {
  term.resize(80, rows);
  fit();
}

// Runs one program to its end; resolves with its exit code. The modules
// share the screen, the keyboard, the song and the issue's files.
async function run(name, args) {
  let make;
  try {
    make = await factory(name);
  } catch (e) {
    failedToLoad(name, e);
    return -1;
  }
  return new Promise(resolve => {
    let done = false, started = false;
    const finish = code => { if (!done) { done = true; resolve(code); } };
    const hasInput = () => { stats.looks++; return input.chunks.length > 0; };
    const host = { write, setRows, hasInput, take, wait: waitInput,
      yieldToPage, spawn, exited: finish, song, picture };
    make({
      qmHost: host, thisProgram: name, arguments: args.slice(1),
      preRun: [m => populate(m.FS)],
      print: t => console.log(`${name}: ${t}`), printErr: t => console.warn(`${name}: ${t}`),
      onRuntimeInitialized: () => { started = true; },
      onExit: finish,
      // A program that fails ends as a crashed one does natively; one that
      // never started could not be run at all.
      onAbort: what => {
        console.error(`${name} aborted: ${what}`);
        if (!started) failedToLoad(name, what);
        finish(started ? 134 : -1);
      },
    }).catch(e => {
      failedToLoad(name, e);
      finish(-1);
    });
  });
}

function failedToLoad(name, why) {
  showNotice(`The program ${name} could not be loaded (${why?.message || why}). ` +
    'Check the connection, then start again.');
}

async function spawn(name, args) {
  window.quillmoor.spawns.push({ name, args });
  if (!issue.programs.includes(name)) return -1;
  return run(name, args.length ? args : [name]);
}

// The song: libopenmpt in an AudioWorklet (chiptune3), one for the page.
const song = {
  player: null, context: null, analyser: null, level: 1, audible: true,
  unlock() { if (this.context && this.context.state === 'suspended') this.context.resume(); },
  async ensure() {
    if (this.player) return this.player;
    const { ChiptuneJsPlayer } = await import('./lib/chiptune3/chiptune3.js');
    this.context = new AudioContext();
    this.analyser = this.context.createAnalyser();
    this.analyser.fftSize = 2048;
    const player = new ChiptuneJsPlayer({ context: this.context, repeatCount: 0, stereoSeparation: 50 });
    await new Promise((resolve, reject) => {
      player.onInitialized(resolve);
      setTimeout(() => reject(new Error('the audio worklet did not start')), 10000);
    });
    player.gain.connect(this.analyser);
    this.analyser.connect(this.context.destination);
    this.player = player;
    return player;
  },
  async play(bytes, loops, audible) {
    let player;
    // A page without audio plays silently, as the kit does with no audio
    // device: the visit goes on, and the program is told the song plays.
    try { player = await this.ensure(); } catch (e) { console.warn(e); return 0; }
    this.audible = audible;
    this.unlock();
    return new Promise(resolve => {
      let settled = false;
      const settle = v => { if (!settled) { settled = true; resolve(v); } };
      player.handlers = player.handlers.filter(h => h.eventName === 'onInitialized');
      player.onMetadata(() => settle(0));
      player.onError(() => settle(1));
      player.onEnded(() => {});
      player.setRepeatCount(loops ? -1 : 0);
      this.apply();
      player.play(bytes.buffer);
      setTimeout(() => settle(1), 5000);
    });
  },
  apply() { if (this.player) this.player.setVol(this.audible ? this.level : 0); },
  volume(v) { this.level = v; this.apply(); },
  stop() { if (this.player) this.player.stop(); },
};

// The picture viewer's screen: a canvas over the terminal, 4:3 as a VGA
// monitor, each picture pixel a block. The viewer waits for its key or click
// itself: a click on the canvas reaches it as the terminal reports a click.
const picture = {
  mode: null,
  show(rgba, w, h, modeW, modeH) {
    pictureEl.width = w;
    pictureEl.height = h;
    pictureEl.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
    this.mode = { w, h, modeW, modeH };
    pictureEl.hidden = false;
    placePicture();
  },
  hide() { pictureEl.hidden = true; },
};
for (const [ev, end] of [['pointerdown', 'M'], ['pointerup', 'm']]) {
  pictureEl.addEventListener(ev, e => {
    e.preventDefault();
    pushInput(encoder.encode(`\x1b[<0;1;1${end}`));
  });
}
// A click beside the screen keeps the keyboard on it.
addEventListener('pointerup', e => { if (!noticeEl.contains(e.target)) term.focus(); });
function placePicture() {
  if (!picture.mode) return;
  const { w, h, modeW, modeH } = picture.mode;
  // The mode fills a 4:3 screen; the picture takes its share of the mode.
  const screenW = Math.min(innerWidth, innerHeight * 4 / 3), screenH = screenW * 3 / 4;
  pictureEl.style.width = `${screenW * Math.min(1, w / modeW)}px`;
  pictureEl.style.height = `${screenH * Math.min(1, h / modeH)}px`;
  pictureEl.style.left = `${(innerWidth - screenW) / 2}px`;
  pictureEl.style.top = `${(innerHeight - screenH) / 2}px`;
}

// A notice over the foot of the screen. Only the end of the visit takes the
// keyboard from the screen; a fault's notice leaves the visit going.
function showNotice(text, ended = false) {
  noticeText.textContent = text;
  noticeEl.hidden = false;
  if (ended) document.getElementById('again').focus();
}
document.getElementById('again').addEventListener('click', () => location.reload());

// What tests and the benchmarks read: the screen and the page's figures.
// settled(): the program waits for input with nothing due, and the screen
// shows all it wrote: what the screen shows now stays until input comes.
window.quillmoor = { term, stats, song, picture, issue, spawns: [], state: 'loading',
  settled: () => input.idle && stats.unparsed === 0, unread: () => input.chunks.length };

async function visit() {
  fit();
  term.focus();
  try {
    await loadIssue();
  } catch (e) {
    showNotice(`The issue's files could not be loaded (${e.message || e}).`, true);
    window.quillmoor.state = 'failed';
    return;
  }
  window.quillmoor.state = 'running';
  const code = await run('opener', ['opener']);
  song.stop();
  window.quillmoor.state = 'ended';
  window.quillmoor.exitCode = code;
  if (noticeEl.hidden) {
    // The farewell stays on the screen; the page says what happened.
    setTimeout(() => showNotice('The visit has ended. Thanks for reading Issue Six.', true), 1500);
  }
}
visit();

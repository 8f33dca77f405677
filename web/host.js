// The page of the web edition: the modules of host/ put together over one
// screen, as the one monitor of a DOS machine is shared by every program of
// a visit. The opener starts as soon as its module is in; the issue's files
// follow in the background, each one in before the program that reads it.
import { createScreen } from './host/screen.js';
import { createInput, keyStrip } from './host/input.js';
import { createFiles } from './host/files.js';
import { createPrograms } from './host/programs.js';
import { createSong } from './host/song.js';
import { createPicture } from './host/picture.js';
import { createAccess } from './host/access.js';
import { createNavigation, parseAddress } from './host/navigation.js';
import { articleText, toClipboard } from './host/copy.js';

const $ = id => document.getElementById(id);
const stage = $('stage');
const params = new URLSearchParams(location.search);

// The notice: what went wrong, in words; closed, the visit goes on under it.
function showNotice(text, ended = false) {
  $('notice-text').textContent = text;
  $('again').hidden = !ended;
  $('dismiss').hidden = ended;
  $('notice').hidden = false;
}
$('again').addEventListener('click', () => location.reload());
$('dismiss').addEventListener('click', () => { $('notice').hidden = true; stage.focus(); });

// Progress of what the reader waits for, in the panel.
function progress(what, p) {
  const el = $('progress');
  if (!what) { el.textContent = ''; return; }
  const pct = p && p.total ? ` ${Math.min(100, Math.floor(100 * p.got / p.total))}%` : '';
  el.textContent = `Loading ${what}\u2026${pct}`;
}

const screen = createScreen({ canvas: $('screen'), text: $('text'), cursor: $('cursor') });
const files = createFiles({
  damaged: (name, why) => {
    console.warn(`issue/${name} arrived damaged: ${why}`);
    showNotice(`The file ${name} (${describeFile(name)}) arrived damaged and is left out. ` +
      'Reload the page to fetch it again.');
  },
});

let keySeen = false;
const coarse = matchMedia('(pointer: coarse)');
let place = { view: 'loading' };
let nav = null;
const input = createInput({
  stage, screen,
  tap: (col, row) => nav?.tapKeys(col, row) ?? null,
  keySeen: () => { if (!keySeen) { keySeen = true; layout(); } },
});
keyStrip($('strip'), b => { song.unlock(); input.push(b); });
for (const ev of ['keydown', 'pointerdown']) addEventListener(ev, () => song.unlock(), true);

const song = createSong({
  fetchLibrary: (path, onProgress) => fetchWithProgress(path, onProgress),
  progress,
  changed: () => ui(),
});
screen.term.onBell(() => song.beep());

const picture = createPicture({
  canvas: $('picture'),
  shown: () => settle(),
  click: press => input.push(`\x1b[<0;1;1${press ? 'M' : 'm'}`),
});

const programs = createPrograms({
  files, screen, input, song, picture, progress,
  describe: name => describeProgram(name),
  failed: name => showNotice(`${describeProgram(name, true)} could not be loaded. ` +
    'Check the connection; the rest of the issue goes on.'),
});

async function fetchWithProgress(path, onProgress) {
  const res = await fetch(path);
  if (!res.ok || !res.body) return;
  // The size unpacked: a compressed answer's length is not what the body gives.
  const total = files.manifest?.library || Number(res.headers.get('content-length')) || 0;
  const reader = res.body.getReader();
  let got = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    got += value.length;
    onProgress({ got, total });
  }
}

// What a program and a file are, for the reader.
function describeProgram(name, sentence = false) {
  const m = files.manifest;
  const s = m?.sections.find(sec => sec.program === name);
  const what = s ? `the section "${s.title}"` : name === m?.viewer ? 'the picture viewer'
    : name === m?.opener ? "the magazine's opening screens" : name;
  return sentence ? `${what[0].toUpperCase()}${what.slice(1)} (${name})` : what;
}
function describeFile(name) {
  const m = files.manifest;
  const s = m?.sections.find(sec => sec.datafile === name);
  if (s) return `the texts of "${s.title}"`;
  if (name === m?.song) return 'the intro song';
  for (const sec of m?.sections || []) {
    for (const menu of sec.menus) {
      const it = menu.items.find(i => i.file === name);
      if (it) return `the picture "${it.title || it.text}"`;
    }
  }
  return 'a file of the issue';
}

// The page's layout: the screen's 4:3 box in the stage, the panel below
// it (portrait) or beside it (landscape) with the key strip where there is
// no keyboard.
let box = null;
function layout() {
  const strip = coarse.matches || !keySeen;
  document.body.classList.toggle('strip', strip);
  document.body.classList.toggle('side', strip && innerWidth > innerHeight * 1.1);
  const r = stage.getBoundingClientRect();
  const dpr = devicePixelRatio || 1;
  const width = Math.floor(Math.min(r.width, r.height * 4 / 3) * dpr) / dpr;
  const height = Math.floor(width * 3 / 4 * dpr) / dpr;
  const left = Math.round((r.width - width) / 2 * dpr) / dpr, top = Math.round((r.height - height) / 2 * dpr) / dpr;
  const next = { left, top, width, height };
  if (box && ['left', 'top', 'width', 'height'].every(k => box[k] === next[k])) return;
  box = next;
  screen.place(box);
  picture.place(box);
}
addEventListener('resize', layout);
coarse.addEventListener?.('change', layout);

// The page follows the place the screen shows once it rests: the address,
// the accessibility layer, the controls.
let settleTimer = 0;
function settle() {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(() => {
    if (!nav) return;
    place = nav.where();
    nav.record(place);
    access.update(place);
    ui();
  }, 120);
}
// Each drawing is looked at (which item a section shows highlighted is
// known before it opens); the rest waits until the screen rests.
screen.onDrawn(() => { nav?.where(); settle(); });
programs.onChange(() => { nav?.where(); settle(); });

let access = null;
function ui() {
  document.body.classList.toggle('asking', place.view === 'question');
  $('copy').hidden = place.view !== 'article';
  $('sound').hidden = !song.playing;
  const heard = song.playing && !song.held && song.audible;
  $('sound').textContent = heard ? 'Sound off' : 'Sound on';
  $('sound').setAttribute('aria-pressed', String(heard));
  if (access && place.view === 'picture') $('picture').setAttribute('aria-label', access.pictureName(place));
}
$('sound').addEventListener('click', () => {
  if (song.playing && !song.held && song.audible) song.mute(); else song.hear();
  stage.focus();
});
$('copy').addEventListener('click', async () => {
  const text = wholeArticle(place);
  const ok = text && await toClipboard(text);
  $('copy').textContent = ok ? 'Copied' : 'Not copied';
  setTimeout(() => { $('copy').textContent = 'Copy the text'; }, 1500);
  stage.focus();
});
function wholeArticle(p) {
  const m = files.manifest, sec = m.sections[p.section - 1];
  const it = sec?.menus[p.menu - 1]?.items[p.item - 1];
  const bytes = files.files.get(sec?.datafile);
  if (!it || it.offset === undefined || !bytes) return null;
  return articleText(bytes, it.offset + 1, m.cp437, sec.maxlines);
}
$('keys-help').addEventListener('click', () => $('help').showModal());
$('help-link').addEventListener('click', e => { e.preventDefault(); $('help').showModal(); });
$('help').addEventListener('close', () => stage.focus());

// What tests and the benchmarks read: the screen and the page's figures.
// settled(): the program waits for input with nothing due, and the screen
// shows all it wrote: what the screen shows now stays until input comes.
const stats = programs.stats;
Object.defineProperty(stats, 'looks', { get: () => input.queue.looks });
window.quillmoor = {
  term: screen.term, stats, song, picture, issue: { files: files.files, manifest: null },
  spawns: programs.spawns, state: 'loading',
  settled: () => input.queue.idle && stats.unparsed === 0, unread: () => input.unread(),
  input, screen, onDrawn: fn => screen.onDrawn(fn), where: () => nav?.where(), get access() { return access; }, get nav() { return nav; },
};

async function visit() {
  layout();
  stage.focus();
  let manifest;
  try {
    manifest = await files.load();
  } catch (e) {
    console.error(e);
    showNotice("The issue's list of files could not be loaded. Check the connection, then start again.", true);
    window.quillmoor.state = 'failed';
    return;
  }
  window.quillmoor.issue.manifest = manifest;
  access = createAccess({ root: $('access'), say: $('say'), screen, manifest });
  if (params.get('access') === 'off') access.enabled = false;
  let ended = false;
  nav = createNavigation({ screen, programs, input, manifest, ended: () => ended });

  // A link to a place of the issue: the way there is typed for the
  // reader, under a cover; the song waits until the reader asks for it.
  const target = parseAddress(location.hash, manifest.sections);
  const link = target && target.section ? target : null;
  if (link) {
    song.held = true;
    const it = manifest.sections[link.section - 1].menus[link.menu - 1].items[link.item - 1];
    $('cover-text').textContent = `Opening ${it.title || it.text}\u2026`;
    $('cover').hidden = false;
  }

  window.quillmoor.state = 'running';
  const opened = programs.run(manifest.opener, [manifest.opener]);
  // Once the banner is up, the rest of the issue comes in the background,
  // and the service worker keeps the whole of it after that.
  const banner = setInterval(() => {
    if (programs.stats.frames === 0) return;
    clearInterval(banner);
    files.prefetch(manifest.prefetch).then(() => navigator.serviceWorker?.ready)
      .then(reg => reg?.active?.postMessage('cache-all'));
  }, 50);
  if (link) {
    nav.travel(link).then(p => {
      nav.arrived(p);
      $('cover').hidden = true;
      settle();
    });
  }
  const code = await opened;
  ended = true;
  song.stop();
  window.quillmoor.state = 'ended';
  window.quillmoor.exitCode = code;
  settle();
  if ($('notice').hidden) {
    // The farewell stays on the screen; the page says what happened.
    setTimeout(() => showNotice(`The visit has ended. Thanks for reading ${manifest.title}.`, true), 1500);
  }
}

// The edition kept for offline reading, replaced by each new build.
if ('serviceWorker' in navigator && params.get('offline') !== 'no') {
  navigator.serviceWorker.register('sw.js').catch(e => console.warn('no service worker:', e.message || e));
  navigator.serviceWorker.addEventListener('message', e => {
    if (e.data === 'cached-all') window.quillmoor.offline = true;
  });
}
visit();

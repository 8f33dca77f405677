// Figures of the web edition in headless Chromium: the transfer size of the
// page; page load to the banner on localhost; a first visit over a slow
// link (Chromium's network emulation, 1.5 Mbps and 300 ms a request): to
// the banner, to the launcher after N, to a first section and what it
// showed meanwhile, the bytes a visit moved; key to frame; an idle page's
// CPU in each state of a visit; and a large ANSI piece streamed (the same
// one bench/stream_piece.py streams to a terminal) with the accessibility
// layer on and off, and against xterm.js fed the page's own frames. It
// measures any build of the page, so the same command gives the figures
// before and after a change.
// Usage: node bench/web.mjs [BUILD_DIR] [--samples N] [--idle-seconds S] [--megabytes M] [--slow-runs R]
//        [--piece-runs N] [--piece]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const argv = process.argv.slice(2);
const opt = (name, def) => { const i = argv.indexOf(name); return i >= 0 ? Number(argv[i + 1]) : def; };
const build = resolve(argv[0] && !argv[0].startsWith('--') ? argv[0] : 'build');
process.env.QM_WEB_DIR = join(build, 'web');
const { serve, launch, Visit, sleep, WEB, textOffsets } = await import('../tests/web/harness.mjs');
const SAMPLES = opt('--samples', 20), IDLE_S = opt('--idle-seconds', 10), MB = opt('--megabytes', 5);
const SLOW_RUNS = opt('--slow-runs', 3), PIECE_RUNS = opt('--piece-runs', 5);
const LAUNCHER = 'Art & Stories';

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (x, d = 1) => x.toFixed(d);

// 1. Everything a visit can load, each file gzipped as a server would send it.
function files(dir) {
  return readdirSync(dir).flatMap(n => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p) : [p];
  }).filter(p => !/\.(gz|br|in)$/.test(p));
}
let raw = 0, gz = 0;
const parts = {};
for (const f of files(WEB)) {
  const bytes = readFileSync(f);
  const z = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += z;
  const kind = f.endsWith('.wasm') ? 'program modules (wasm)' : f.includes('/issue/') ? 'issue files'
    : f.includes('libopenmpt') || f.includes('chiptune3') ? 'libopenmpt worklet' : 'page, JS host, xterm.js, module glue';
  parts[kind] = (parts[kind] || 0) + z;
}
console.log('== Transfer size of the whole page (gzip -9 per file)');
for (const [k, v] of Object.entries(parts)) console.log(`  ${k.padEnd(40)} ${fmt(v / 1e6, 2)} MB`);
console.log(`  ${'total'.padEnd(40)} ${fmt(gz / 1e6, 2)} MB (uncompressed ${fmt(raw / 1e6, 2)} MB; goal < 3 MB)`);

const server = await serve();
const browser = await launch();
// The page's own service worker stays out of the timed visits: its fetches
// would not go through the page's emulated link.
const url = server.url + '?offline=no';
const bannerShown = () => new Promise(resolve => {
  (function look() {
    const t = window.quillmoor?.term;
    if (t && t.buffer.active.getLine(8)?.translateToString(true) === 'Choice:') {
      // And drawn: the next frame after the bytes were parsed.
      requestAnimationFrame(() => resolve(performance.now()));
    } else setTimeout(look, 1);
  })();
});

// --piece: only the large piece against its replay (section 6's last part).
const PIECE_ONLY = argv.includes('--piece');
if (!PIECE_ONLY) {
  // 2. Navigation start to the banner's last line on the screen.
  const loads = [];
  for (let i = 0; i < 7; i++) {
    const v = await Visit.open(browser, url);
    loads.push(await v.page.evaluate(bannerShown));
    await v.page.close();
  }
  console.log('\n== Page load to the banner on localhost (navigation start to the drawn question)');
  console.log(`  median ${fmt(median(loads))} ms, first (cold) ${fmt(loads[0])} ms, best ${fmt(Math.min(...loads))} ms (goal < 1000 ms)`);

  // 3. A first visit over a slow link.
  async function slowVisit(pause) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 300,
      downloadThroughput: 1.5e6 / 8, uploadThroughput: 1.5e6 / 8 });
    // Each request's bytes on the wire: what its chunks brought, or its
    // total when it finished (a streamed body's chunks are all there is).
    const moved = new Map();
    const add = (id, n, total) => moved.set(id, total ? Math.max(moved.get(id) || 0, n) : (moved.get(id) || 0) + n);
    cdp.on('Network.dataReceived', e => add(e.requestId, e.encodedDataLength, false));
    cdp.on('Network.loadingFinished', e => add(e.requestId, e.encodedDataLength, true));
    const sum = () => [...moved.values()].reduce((a, b) => a + b, 0);
    let bytes = 0;
    const counting = setInterval(() => { bytes = sum(); }, 100);
    const v = new Visit(page);
    const t0 = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    await v.waitFor('Choice:', true, 120000);
    const banner = Date.now() - t0;
    await sleep(pause);  // the reader reads the question
    const n0 = Date.now();
    await v.key('n');
    await v.waitFor(LAUNCHER, true, 120000);
    const launcher = Date.now() - n0;
    await sleep(pause);
    const s0 = Date.now();
    await v.key('1');
    // What the screen shows meanwhile: the page's progress, if any.
    let progress = false;
    const watch = setInterval(async () => {
      const p = await page.evaluate(() => document.getElementById('progress')?.textContent || '').catch(() => '');
      if (p) progress = true;
    }, 50);
    await v.waitFor('Editorial', true, 120000);
    clearInterval(watch);
    const section = Date.now() - s0;
    const toSection = sum();
    // The rest of the issue comes in the background; how much, once it rests.
    for (let last = -1, still = 0, i = 0; still < 5 && i < 240; i++) {
      await sleep(1000);
      if (bytes === last) still++; else { still = 0; last = bytes; }
    }
    clearInterval(counting);
    await context.close();
    return { banner, launcher, section, progress, toSection, total: bytes };
  }
  for (const [who, pause] of [['a reader who reads the question and the launcher for a second', 1000],
    ['a reader who answers at once', 0]]) {
    const slow = [];
    for (let i = 0; i < SLOW_RUNS; i++) slow.push(await slowVisit(pause));
    const m = k => median(slow.map(r => r[k]));
    console.log(`\n== A first visit over a slow link (1.5 Mbps, 300 ms a request): ${who} (${SLOW_RUNS} runs, medians)`);
    console.log(`  navigation to the banner:          ${fmt(m('banner') / 1000, 2)} s (goal < 2 s)`);
    console.log(`  N to the launcher:                 ${fmt(m('launcher') / 1000, 2)} s, of which the opener's own wait 0.75 s (goal < 1.5 s after it)`);
    console.log(`  1 to the first section's menu:     ${fmt(m('section') / 1000, 2)} s, progress shown: ${slow.every(r => r.progress) ? 'yes' : slow.some(r => r.progress) ? 'sometimes' : 'no'} (goal < 2 s)`);
    console.log(`  bytes moved by then:               ${fmt(m('toSection') / 1e6, 2)} MB; the whole visit, once the background rests: ${fmt(m('total') / 1e6, 2)} MB`);
  }

  // 4. Key to frame in the launcher: keydown to the frame's bytes parsed, and
  // to the screen drawn.
  const v = await Visit.open(browser, url);
  await v.waitFor('Choice:');
  await v.key('n');
  await v.waitFor(LAUNCHER);
  await sleep(1500);
  await v.page.evaluate(() => {
    addEventListener('keydown', e => {
      window.keyAt = e.timeStamp;
      window.keyFrames = quillmoor.stats.frames;
      window.renderedAt = 0;
    }, true);
    // Drawn once the frame the key brought is on the screen (the page may
    // draw it before its write's own callback has run).
    const drawn = () => { if (!window.renderedAt && quillmoor.stats.frames > window.keyFrames) window.renderedAt = performance.now(); };
    // The page's own canvas, or xterm.js's renderer where it draws.
    if (quillmoor.onDrawn) quillmoor.onDrawn(drawn); else quillmoor.term.onRender(drawn);
  });
  const parsed = [], painted = [];
  for (let i = 0; i < SAMPLES; i++) {
    await v.key(i % 2 ? 'ArrowUp' : 'ArrowDown');
    const r = await v.page.evaluate(() => new Promise(resolve => {
      (function look() {
        if (quillmoor.stats.frames > keyFrames && quillmoor.stats.lastWrite > keyAt && renderedAt) {
          resolve([quillmoor.stats.lastWrite - keyAt, renderedAt - keyAt]);
        } else setTimeout(look, 1);
      })();
    }));
    parsed.push(r[0]);
    painted.push(r[1]);
    await sleep(150);
  }
  console.log(`\n== Key to frame in the launcher (${SAMPLES} arrow keys)`);
  console.log(`  to the frame parsed:  median ${fmt(median(parsed))} ms, worst ${fmt(Math.max(...parsed))} ms`);
  console.log(`  to the screen drawn:  median ${fmt(median(painted))} ms, worst ${fmt(Math.max(...painted))} ms (goal < 16 ms)`);
  await v.page.close();

  // 5. An idle page in each state of a visit: the renderer's main-thread task
  // time while the program waits for a key; and the CPU time of every process
  // of the browser meanwhile (every thread: a worker's, the compositor's, the
  // GPU process's), so that work moved off the page's thread is still counted.
  const processes = await browser.target().createCDPSession();
  const cpuTime = async () => (await processes.send('SystemInfo.getProcessInfo')).processInfo
    .reduce((sum, p) => sum + p.cpuTime, 0);
  async function idle(page) {
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metric = async name => (await cdp.send('Performance.getMetrics')).metrics.find(x => x.name === name).value;
    await sleep(1000);
    const task0 = await metric('TaskDuration'), cpu0 = await cpuTime();
    const wall0 = Date.now();
    await sleep(IDLE_S * 1000);
    const wall = (Date.now() - wall0) / 1000;
    return [100 * (await metric('TaskDuration') - task0) / wall, 100 * (await cpuTime() - cpu0) / wall];
  }
  const w = await Visit.open(browser, url);
  const states = [];
  await w.waitFor('Choice:');
  states.push(['the question', await idle(w.page)]);
  await w.key('n');
  await w.waitFor(LAUNCHER);
  states.push(['the launcher', await idle(w.page)]);
  await w.key('1');
  await w.waitFor('Editorial');
  await w.settled();
  states.push(["a section's menu", await idle(w.page)]);
  await w.key('Enter');
  await w.waitFor('Read:');
  states.push(['an article', await idle(w.page)]);
  await w.key('Escape');
  await w.waitFor('Editorial');
  await w.key('ArrowRight');
  await w.waitFor('by Cinder ');
  await w.settled();
  await w.key('Enter');
  await w.waitFor('PRESS A KEY', true, 30000);
  states.push(['a piece at its prompt (which flashes)', await idle(w.page)]);
  await w.key('x');
  await w.waitFor('by Cinder ');
  await w.key('ArrowLeft');
  await w.key('ArrowLeft');
  await w.waitFor('by Ordinal [QM]');
  await w.settled();
  await w.key('Enter');
  await w.waitUntil(() => !document.getElementById('picture').hidden);
  states.push(['a picture', await idle(w.page)]);
  await w.page.close();
  console.log(`\n== An idle page (${IDLE_S} s in each state; goal < 0.5% of a core): the page's thread; the whole browser`);
  for (const [name, [pct, all]] of states) console.log(`  ${name.padEnd(40)} ${fmt(pct, 2)}% of a core; ${fmt(all, 2)}%`);
}

// 6. The large piece of bench/stream_piece.py, streamed in the page: Enter
// to its prompt, with the accessibility layer on and off; then timed in the
// page against xterm.js fed the page's own frames.
const first = textOffsets('QMR7')[3] + 1;
const chunks = [Buffer.alloc(first, 0xff)];
let size = first;
const run = Buffer.concat(Array.from({ length: 4096 }, (_, i) => Buffer.concat([
  Buffer.from(`\x1b[${30 + i % 8};${40 + Math.floor(i / 8) % 8}m`), Buffer.alloc(30, 0xb0 + i % 3)])));
while (size < MB * 1e6) { chunks.push(run); size += run.length; }
chunks.push(Buffer.from([0xff]));
const volume = Buffer.concat(chunks);
// The page takes the piece as the edition's own: issue.json with its size
// and SHA-256 where the page checks them.
const issue = JSON.parse(readFileSync(join(WEB, 'issue.json'), 'utf8'));
if (!Array.isArray(issue.files)) {
  issue.files['QMR7.DAT'] = { size: volume.length, sha256: createHash('sha256').update(volume).digest('hex') };
  server.overrides.set('/issue.json', Buffer.from(JSON.stringify(issue)));
}
server.overrides.set('/issue/QMR7.DAT', volume);
// The piece as a terminal needs it (its CP437 glyphs as UTF-8), for the
// second peer: xterm.js absorbing the whole piece.
const high = [...issue.cp437];
const pieceUtf8 = Buffer.from([...volume.subarray(first, volume.length - 1)]
  .map(b => b < 128 ? String.fromCharCode(b) : high[b - 128]).join(''), 'utf8');
server.overrides.set('/piece.utf8', pieceUtf8);
// A page with the piece highlighted in the first section's menu.
async function beforePiece(access) {
  const s = await Visit.open(browser, url + (access ? '' : '&access=off'));
  await s.waitFor('Choice:');
  // A page whose terminal has xterm.js's screen reader mode: that is its layer.
  if (!access) await s.page.evaluate(() => { if ('screenReaderMode' in quillmoor.term.options) quillmoor.term.options.screenReaderMode = false; });
  await s.key('n');
  await s.waitFor(LAUNCHER);
  await s.key('1');
  await s.waitFor('VGA Artwork');
  await s.key('ArrowRight');
  await sleep(500);
  return s;
}
async function piece(access) {
  const s = await beforePiece(access);
  const t0 = Date.now();
  await s.key('Enter');
  await s.waitFor('PRESS A KEY', true, 600000);
  const secs = (Date.now() - t0) / 1000;
  await s.page.close();
  return secs;
}
// Taken in turns, so that neither gains from coming second.
if (!PIECE_ONLY) {
  const ons = [], offs = [];
  for (let i = 0; i < 3; i++) { offs.push(await piece(false)); ons.push(await piece(true)); }
  const on = median(ons), off = median(offs);
  console.log(`\n== A ${MB} MB ANSI piece streamed in the page, 3 runs each, medians (natively: bench/stream_piece.py ${build})`);
  console.log(`  accessibility layer on:  Enter to its prompt ${fmt(on, 2)} s, ${fmt(MB / on, 2)} MB/s`);
  console.log(`  accessibility layer off: Enter to its prompt ${fmt(off, 2)} s, ${fmt(MB / off, 2)} MB/s (on/off ${fmt(on / off, 2)}x; goal < 1.5x)`);
}

// One run: the piece in the page, then the page's own writes replayed.
async function replayed() {
  const s = await beforePiece(true);
  // Every write to xterm.js from here on is kept: the page's own frames.
  await s.page.evaluate(() => {
    const t = window.quillmoor.term, write = t.write.bind(t);
    window.qmFrames = [];
    t.write = (data, done) => {
      window.qmFrames.push(typeof data === 'string' ? data : data.slice());
      return write(data, done);
    };
  });
  // Timed in the page, as the peer is: from the key's event to the prompt in
  // xterm.js's buffer and the frame after it drawn.
  // The key's listener is in place before the key is sent: an evaluate not
  // waited for may reach the page after the key has.
  await s.page.evaluate(() => {
    window.qmKeyAt = 0;
    addEventListener('keydown', () => { window.qmKeyAt = performance.now(); }, { capture: true, once: true });
  });
  const shown = s.page.evaluate(() => new Promise(resolve => {
    const given = performance.now();
    (function look() {
      const t = window.quillmoor.term, start = window.qmKeyAt;
      let seen = false;
      for (let y = 0; y < t.rows && start && !seen; y++)
        seen = t.buffer.active.getLine(y)?.translateToString(true).includes('PRESS A KEY');
      if (seen) requestAnimationFrame(() => resolve((performance.now() - start) / 1000));
      else if (performance.now() - given > 60000) resolve(NaN);  // told below
      else setTimeout(look, 1);
    })();
  }));
  await s.key('Enter');
  const secs = await shown;
  // The peer: a terminal of the page's own options on the page, over its
  // screen, fed the frames the page wrote, timed to the last one parsed and
  // the frame after it drawn.
  await sleep(500);
  const replay = await s.page.evaluate(async () => {
    const t = window.quillmoor.term, frames = window.qmFrames.splice(0);
    const el = document.createElement('div');
    el.style.cssText = 'position:fixed;left:0;top:0;z-index:10;background:#000';
    document.body.appendChild(el);
    const peer = new t.constructor({ ...t.options, cols: t.cols, rows: t.rows });
    peer.open(el);
    const start = performance.now();
    if (!frames.length) return { ms: NaN, frames: 0, bytes: 0 };
    await new Promise(done => frames.forEach((f, i) => peer.write(f, i === frames.length - 1 ? done : undefined)));
    await new Promise(drawn => requestAnimationFrame(() => drawn()));
    const ms = performance.now() - start;
    peer.dispose();
    el.remove();
    return { ms, frames: frames.length, bytes: frames.reduce((n, f) => n + f.length, 0) };
  });
  // The second peer: the same kind of terminal absorbing the whole piece's
  // UTF-8 in 64 KiB writes, as from a pty, to the last parsed and drawn.
  const absorb = await s.page.evaluate(async () => {
    const bytes = new Uint8Array(await (await fetch('piece.utf8')).arrayBuffer());
    const t = window.quillmoor.term;
    const el = document.createElement('div');
    el.style.cssText = 'position:fixed;left:0;top:0;z-index:10;background:#000';
    document.body.appendChild(el);
    const peer = new t.constructor({ ...t.options, cols: t.cols, rows: t.rows });
    peer.open(el);
    const start = performance.now();
    await new Promise(done => {
      for (let at = 0; at < bytes.length; at += 65536)
        peer.write(bytes.subarray(at, at + 65536), at + 65536 >= bytes.length ? done : undefined);
    });
    await new Promise(drawn => requestAnimationFrame(() => drawn()));
    const ms = performance.now() - start;
    peer.dispose();
    el.remove();
    return ms / 1000;
  });
  await s.page.close();
  return { secs, replay, absorb };
}
const runs = [];
for (let i = 0; i < PIECE_RUNS; i++) {
  const r = await replayed();
  if (Number.isFinite(r.secs) && r.replay.frames) runs.push(r);
  else console.log(`  (run ${i + 1}: ${r.replay.frames ? 'no prompt within a minute' : 'no writes seen'}; left out)`);
}
const secs = median(runs.map(r => r.secs)), peer = median(runs.map(r => r.replay.ms / 1000));
const ratio = median(runs.map(r => r.secs * 1000 / r.replay.ms));
const writes = median(runs.map(r => r.replay.frames)), sent = median(runs.map(r => r.replay.bytes));
console.log(`\n== A ${MB} MB ANSI piece streamed in the page, medians of ${PIECE_RUNS} runs`);
console.log(`  Enter to its prompt: ${fmt(secs, 2)} s (${fmt(Math.min(...runs.map(r => r.secs)), 2)} to ${fmt(Math.max(...runs.map(r => r.secs)), 2)}), ${fmt(MB / secs, 2)} MB/s (natively: bench/stream_piece.py ${build})`);
console.log(`  peer: xterm.js with the page's options fed the page's ${writes} writes ` +
  `(${fmt(sent / 1e6, 2)} MB): ${fmt(peer, 3)} s; the page ${fmt(ratio, 2)}x, the median of each run's ratio (goal: 2x)`);
const whole = median(runs.map(r => r.absorb)), against = median(runs.map(r => r.secs / r.absorb));
console.log(`  peer: the same terminal absorbing the whole piece's UTF-8 (${fmt(pieceUtf8.length / 1e6, 2)} MB, ` +
  `64 KiB writes): ${fmt(whole, 3)} s; the page ${fmt(against, 2)}x`);

await browser.close();
await server.close();

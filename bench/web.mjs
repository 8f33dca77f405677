// Figures of the web edition in headless Chromium on localhost: the page's
// gzip transfer size, page load to the banner, key to frame, an idle page's
// CPU, and a large ANSI piece streamed (the same one bench/stream_piece.py
// streams to a terminal), against xterm.js fed the page's own frames.
// Usage: node bench/web.mjs [BUILD_DIR] [--samples N] [--idle-seconds S] [--megabytes M]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const argv = process.argv.slice(2);
const opt = (name, def) => { const i = argv.indexOf(name); return i >= 0 ? Number(argv[i + 1]) : def; };
const build = resolve(argv[0] && !argv[0].startsWith('--') ? argv[0] : 'build');
process.env.QM_WEB_DIR = join(build, 'web');
const { serve, launch, Visit, sleep, WEB, textOffsets } = await import('../tests/web/harness.mjs');
const SAMPLES = opt('--samples', 20), IDLE_S = opt('--idle-seconds', 10), MB = opt('--megabytes', 5);

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (x, d = 1) => x.toFixed(d);

// 1. Everything a visit can load, each file gzipped as a server would send it.
function files(dir) {
  return readdirSync(dir).flatMap(n => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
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

// 2. Navigation start to the banner's last line in xterm.js's buffer.
const loads = [];
for (let i = 0; i < 7; i++) {
  const page = await browser.newPage();
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  loads.push(await page.evaluate(() => new Promise(resolve => {
    (function look() {
      const t = window.quillmoor?.term;
      if (t && t.buffer.active.getLine(8)?.translateToString(true) === 'Choice:') {
        // And drawn: the next frame after the bytes were parsed.
        requestAnimationFrame(() => resolve(performance.now()));
      } else setTimeout(look, 1);
    })();
  })));
  await page.close();
}
console.log('\n== Page load to the banner on localhost (navigation start to the drawn question)');
console.log(`  median ${fmt(median(loads))} ms, first (cold) ${fmt(loads[0])} ms, best ${fmt(Math.min(...loads))} ms (goal < 1000 ms)`);

// 3. Key to frame in the launcher: keydown to the frame's bytes parsed by
// xterm.js, and to xterm.js's renderer having drawn the rows.
const v = await Visit.open(browser, server.url);
await v.waitFor('Choice:');
await v.key('n');
await v.waitFor('Art & Stories');
await sleep(1500);
await v.page.evaluate(() => {
  addEventListener('keydown', e => {
    window.keyAt = e.timeStamp;
    window.keyFrames = quillmoor.stats.frames;
    window.renderedAt = 0;
  }, true);
  // xterm.js's own renderer has put the rows into the page.
  quillmoor.term.onRender(() => { if (!window.renderedAt && quillmoor.stats.lastWrite > window.keyAt) window.renderedAt = performance.now(); });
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
console.log(`  to the frame parsed by xterm.js: median ${fmt(median(parsed))} ms, worst ${fmt(Math.max(...parsed))} ms`);
console.log(`  to the rows drawn by xterm.js:    median ${fmt(median(painted))} ms, worst ${fmt(Math.max(...painted))} ms (goal < 16 ms)`);

// 4. An idle page: the renderer's main-thread task time while the launcher
// waits for a key.
const cdp = await v.page.createCDPSession();
await cdp.send('Performance.enable');
const metric = async name => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === name).value;
await sleep(1000);
const task0 = await metric('TaskDuration'), script0 = await metric('ScriptDuration');
const wall0 = Date.now();
await sleep(IDLE_S * 1000);
const wall = (Date.now() - wall0) / 1000;
const task = await metric('TaskDuration') - task0, script = await metric('ScriptDuration') - script0;
console.log(`\n== An idle page (the launcher waiting ${IDLE_S} s)`);
console.log(`  main-thread tasks ${fmt(task * 1000, 1)} ms in ${fmt(wall, 1)} s: ${fmt(100 * task / wall, 2)}% of a core (script ${fmt(script * 1000, 1)} ms)`);
await v.page.close();

// 5. The large piece of bench/stream_piece.py, streamed in the page: Enter
// to its prompt.
const first = textOffsets('QMR7')[3] + 1;
const chunks = [Buffer.alloc(first, 0xff)];
let size = first;
const run = Buffer.concat(Array.from({ length: 4096 }, (_, i) => Buffer.concat([
  Buffer.from(`\x1b[${30 + i % 8};${40 + Math.floor(i / 8) % 8}m`), Buffer.alloc(30, 0xb0 + i % 3)])));
while (size < MB * 1e6) { chunks.push(run); size += run.length; }
chunks.push(Buffer.from([0xff]));
server.overrides.set('/issue/QMR7.DAT', Buffer.concat(chunks));
const s = await Visit.open(browser, server.url);
await s.waitFor('Choice:');
await s.key('n');
await s.waitFor('Art & Stories');
await s.key('1');
await s.waitFor('VGA Artwork');
await s.key('ArrowRight');
await sleep(500);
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
const shown = s.page.evaluate(() => new Promise(resolve => {
  let start = 0;
  addEventListener('keydown', () => { start = performance.now(); }, { capture: true, once: true });
  (function look() {
    const t = window.quillmoor.term;
    let seen = false;
    for (let y = 0; y < t.rows && start && !seen; y++)
      seen = t.buffer.active.getLine(y)?.translateToString(true).includes('PRESS A KEY');
    if (seen) requestAnimationFrame(() => resolve((performance.now() - start) / 1000));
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
  await new Promise(done => frames.forEach((f, i) => peer.write(f, i === frames.length - 1 ? done : undefined)));
  await new Promise(drawn => requestAnimationFrame(() => drawn()));
  const ms = performance.now() - start;
  peer.dispose();
  el.remove();
  return { ms, frames: frames.length, bytes: frames.reduce((n, f) => n + f.length, 0) };
});
console.log(`\n== A ${MB} MB ANSI piece streamed in the page`);
console.log(`  Enter to its prompt: ${fmt(secs, 2)} s, ${fmt(MB / secs, 2)} MB/s (natively: bench/stream_piece.py ${build})`);
console.log(`  peer: xterm.js with the page's options fed the page's ${replay.frames} writes ` +
  `(${fmt(replay.bytes / 1e6, 2)} MB): ${fmt(replay.ms / 1000, 2)} s; the page ${fmt(secs * 1000 / replay.ms, 2)}x (goal: 2x)`);

await browser.close();
await server.close();

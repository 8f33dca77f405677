// What the browser tests share: the page served from the build tree on
// localhost (with files a test replaces or takes away), a headless Chromium
// driven by puppeteer-core, and readers of the xterm.js screen.
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync, mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { join, extname, dirname, resolve, delimiter } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { createHash } from 'node:crypto';

const here = dirname(fileURLToPath(import.meta.url));
export const SOURCE = resolve(here, '../..');
export const WEB = resolve(process.env.QM_WEB_DIR || join(SOURCE, 'build/web'));
export const SHOTS = join(dirname(WEB), 'web-shots');

const require = createRequire(join(SOURCE, 'web/package.json'));
const puppeteer = require('puppeteer-core');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.json': 'application/json', '.wasm': 'application/wasm' };

// Serves WEB; `overrides` maps a path ('/issue/QMR8.DAT') to the bytes to
// send instead, or to null for a file the server does not have; `delays`
// a path to the milliseconds its answer waits.
export async function serve() {
  const overrides = new Map(), delays = new Map();
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (delays.has(path)) await new Promise(r => setTimeout(r, delays.get(path)));
    const file = join(WEB, path === '/' ? 'index.html' : path);
    let body = overrides.has(path) ? overrides.get(path) : undefined;
    const headers = { 'content-type': TYPES[extname(file)] || 'application/octet-stream',
      'cache-control': 'no-store' };
    if (body === undefined && file.startsWith(WEB) && existsSync(file) && statSync(file).isFile()) {
      // The build's compressed copy, as a static host sends it.
      const accepts = String(req.headers['accept-encoding'] || '');
      const packed = [['br', '.br'], ['gzip', '.gz']].find(([e, x]) => accepts.includes(e) && existsSync(file + x));
      if (packed) {
        body = readFileSync(file + packed[1]);
        headers['content-encoding'] = packed[0];
        headers.vary = 'Accept-Encoding';
      } else {
        body = readFileSync(file);
      }
    }
    if (!body) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, overrides, delays, close: () => new Promise(r => { server.close(r); server.closeAllConnections(); }) };
}

// An issue file replaced, and issue.json with its size and SHA-256, so that
// the page takes it as the edition's own.
export function replaceFile(overrides, name, bytes) {
  const issue = JSON.parse(readFileSync(join(WEB, 'issue.json'), 'utf8'));
  issue.files[name] = { size: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') };
  overrides.set('/issue.json', Buffer.from(JSON.stringify(issue)));
  overrides.set('/issue/' + name, bytes);
}

// Chromium as the setting names it, else the first on PATH.
export function findChromium() {
  if (process.env.QM_CHROMIUM) return process.env.QM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  return null;
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'qm-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--window-size=1024,768'];
  // Chromium will not start as root inside its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    defaultViewport: { width: 1024, height: 768 } });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// The issue as the build's contents.json gives it, written from its manifest.
export function contents() {
  return JSON.parse(readFileSync(join(dirname(WEB), 'generated', 'contents.json'), 'utf8'));
}

// A volume's TextOff as the build wrote it (the packer's offsets beside the
// generated tables).
export function textOffsets(volume) {
  const inc = readFileSync(join(dirname(WEB), 'generated', 'issue', `${volume}.offsets.inc`), 'utf8');
  return inc.replace(/^\/\/.*$/m, '').split(',').filter(n => n.trim()).map(n => parseInt(n, 10));
}

export function shotPath(name) {
  mkdirSync(SHOTS, { recursive: true });
  return join(SHOTS, name + '.png');
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// Polls a check made outside the page until it holds; false after `ms`.
export async function until(check, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return true;
    await sleep(25);
  }
  return false;
}

// The launcher's first row, there once the sound question is answered.
export const LAUNCHER_ROW = 'Art & Stories \u25A0 by Ordinal [QM]';

// A page of the issue with readers of its screen.
export class Visit {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', e => this.errors.push(e.message));
  }

  // Each visit in a browser context of its own: its own service worker
  // and caches, as a first visit has.
  static async open(browser, url, { device } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const close = page.close.bind(page);
    page.close = async () => { await close(); await context.close(); };
    const v = new Visit(page);
    if (device) await page.emulate(device);
    await page.goto(url, { waitUntil: 'load' });
    return v;
  }

  rows() {
    return this.page.evaluate(() => {
      const t = window.quillmoor?.term;
      if (!t) return [];
      const b = t.buffer.active, out = [];
      for (let y = 0; y < t.rows; y++) out.push(b.getLine(b.viewportY + y)?.translateToString(true) ?? '');
      return out;
    });
  }
  async text() { return (await this.rows()).join('\n'); }
  async row(n) { return (await this.rows())[n - 1]; }

  // Characters and colours of a cell (1-based), colours as #rrggbb.
  cell(col, row) {
    return this.page.evaluate((x, y) => {
      const t = window.quillmoor.term, b = t.buffer.active;
      const c = b.getLine(b.viewportY + y - 1).getCell(x - 1);
      const theme = t.options.theme;
      const named = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
      const pal = i => i < 8 ? theme[named[i]] : theme['bright' + named[i - 8][0].toUpperCase() + named[i - 8].slice(1)];
      const hex = v => '#' + v.toString(16).padStart(6, '0');
      const fg = c.isFgRGB() ? hex(c.getFgColor()) : c.isFgPalette() ? pal(c.getFgColor()) : theme.foreground;
      const bg = c.isBgRGB() ? hex(c.getBgColor()) : c.isBgPalette() ? pal(c.getBgColor()) : theme.background;
      return { ch: c.getChars() || ' ', fg: fg.toLowerCase(), bg: bg.toLowerCase() };
    }, col, row);
  }

  // Every cell of a row (1-based) as cell() gives it.
  async cells(row) {
    const out = [];
    for (let x = 1; x <= 80; x++) out.push(await this.cell(x, row));
    return out;
  }

  waitFor(text, present = true, ms = 10000) {
    return until(async () => (await this.text()).includes(text) === present, ms);
  }

  // A check made in the page, with `args` passed to it.
  waitUntil(fn, ms = 10000, ...args) {
    return until(() => this.page.evaluate(fn, ...args), ms);
  }

  // Until the program waits for input with nothing due and the screen shows
  // all it wrote: what the screen shows then stays until input comes.
  settled(ms = 10000) { return this.waitUntil(() => window.quillmoor.settled(), ms); }

  // Until the program has read all input and looked at it again twice (a
  // poll shows the screen before it looks), and the screen shows all it
  // wrote: its answer to the input is on the screen.
  async caughtUp(ms = 10000) {
    if (!(await this.waitUntil(() => window.quillmoor.unread() === 0, ms))) return false;
    const looks = await this.page.evaluate(() => window.quillmoor.stats.looks);
    return this.waitUntil(l => window.quillmoor.stats.looks >= l + 2 &&
      window.quillmoor.stats.unparsed === 0, ms, looks);
  }

  async key(name) { await this.page.keyboard.press(name); }

  // Answers N at the banner's sound question; true once the launcher shows.
  async toLauncher() {
    if (!(await this.waitFor('Choice:'))) return false;
    await this.key('n');
    return this.waitFor(LAUNCHER_ROW);
  }
  // From the banner to the first section's ANSI piece, streamed to its
  // flashing prompt.
  async toPiece() {
    if (!(await this.toLauncher())) return false;
    await this.key('1');
    if (!(await this.waitFor('Editorial'))) return false;
    await this.settled();
    await this.key('ArrowRight');
    if (!(await this.waitFor('by Cinder '))) return false;
    await this.settled();
    await this.key('Enter');
    return this.waitFor('PRESS A KEY', true, 30000);
  }
  async type(text) { await this.page.keyboard.type(text); }

  // The middle of a text cell (1-based) in the page's coordinates.
  async point(col, row) {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, rows: window.quillmoor.term.rows };
    });
    return [box.x + (col - 0.5) * box.w / 80, box.y + (row - 0.5) * box.h / box.rows];
  }

  // The pointer moved to the middle of a text cell (1-based).
  async pointAt(col, row) { await this.page.mouse.move(...await this.point(col, row)); }

  // A click in the middle of a text cell (1-based), the left button unless told.
  async click(col, row, button = 'left') {
    await this.pointAt(col, row);
    await sleep(30);
    await this.page.mouse.down({ button });
    await sleep(60);
    await this.page.mouse.up({ button });
  }

  // Where a text stands on the screen: [col, row], 1-based; null when not.
  async find(text) {
    const rows = await this.rows();
    for (let y = 0; y < rows.length; y++) {
      const x = rows[y].indexOf(text);
      if (x >= 0) return [x + 1, y + 1];
    }
    return null;
  }

  async shot(name) {
    // What the screen shows once drawn: a drawing waiting for the next frame
    // made, and every cell handed to the painter's worker painted.
    await this.page.evaluate(async () => {
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
      await window.quillmoor?.screen.pixels(0);
    });
    await this.page.screenshot({ path: shotPath(name) });
  }

  // The accessibility tree's names, one a line.
  async heard() {
    const snapshot = await this.page.accessibility.snapshot({ interestingOnly: false });
    const names = [];
    (function walk(n) { if (n.name) names.push(n.name); (n.children || []).forEach(walk); })(snapshot);
    return names.join('\n');
  }
}

export { sleep };

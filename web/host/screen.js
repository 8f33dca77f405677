// The screen: xterm.js keeps the terminal's cells (it parses what the
// programs write; it is never opened on the page), and this module has them
// drawn on a canvas as a VGA monitor shows its text modes, 80x25 and 80x50
// on the same 4:3 screen (paint.js draws them; in a worker of its own where
// the browser lets a worker draw on the page's canvas). Only the cells that
// changed are drawn, found in the rows a frame can have touched. A
// transparent copy of the text lies over the canvas for the browser's
// selection (drag, long press, copy).
import { Terminal } from '../lib/xterm.mjs';
import { createPainter, advanceOf } from './paint.js';

// The VGA text palette.
export const VGA = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
const VGA_RGB = VGA.map(c => parseInt(c.slice(1), 16));
const NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'yellow', 'white'];
// xterm.js numbers its palette in ANSI order (red before blue).
const ANSI_TO_VGA = [0, 4, 2, 6, 1, 5, 3, 7];

// Blinking text blinks at about 2 Hz, as on a VGA.
const BLINK_PHASE_MS = 457;

// A worker may draw on the page's canvas where the browser lets it.
const OFFSCREEN = typeof HTMLCanvasElement === 'function' &&
  'transferControlToOffscreen' in HTMLCanvasElement.prototype &&
  typeof OffscreenCanvasRenderingContext2D === 'function' && typeof Worker === 'function';

// The painter on a worker's thread, holding the canvas; on the page's own
// when there is none, or the worker fails (the canvas is then a new one).
function painterFor(canvas, where, failed) {
  if (!OFFSCREEN || where === 'page') return { painter: createPainter(canvas), canvas, name: 'page' };
  const worker = new Worker(new URL('./paint-worker.js', import.meta.url), { type: 'module' });
  const offscreen = canvas.transferControlToOffscreen();
  worker.postMessage({ canvas: offscreen }, [offscreen]);
  const reads = [];
  worker.onmessage = ({ data }) => reads.shift()?.(data);
  worker.onerror = e => {
    console.warn('the screen is drawn on the page:', e.message || e);
    e.preventDefault?.();
    worker.terminate();
    const fresh = canvas.cloneNode(false);
    canvas.replaceWith(fresh);
    failed(fresh);
  };
  return {
    canvas, name: 'worker',
    painter: {
      layout: geo => worker.postMessage({ layout: geo }),
      paint: cells => worker.postMessage({ cells }, [cells.buffer]),
      read: y => new Promise(r => { reads.push(r); worker.postMessage({ read: y }); }),
    },
  };
}

/**
 * @param {{ canvas: HTMLCanvasElement, text: HTMLElement, cursor: HTMLElement, paint?: string }} els
 *   paint: 'page' to draw on the page's own thread.
 */
export function createScreen({ canvas: shownCanvas, text, cursor: cursorEl, paint: where }) {
  const theme = { background: VGA[0], foreground: VGA[7], cursor: VGA[7], cursorAccent: VGA[0] };
  NAMES.forEach((n, i) => {
    theme[n] = VGA[i];
    theme['bright' + n[0].toUpperCase() + n.slice(1)] = VGA[i + 8];
  });
  const term = new Terminal({ cols: 80, rows: 25, scrollback: 0, theme, allowProposedApi: false,
    drawBoldTextInBrightColors: false });
  let { canvas, painter, name: painterName } = painterFor(shownCanvas, where, fresh => {
    canvas = fresh;
    painter = createPainter(fresh);
    painterName = 'page';
    layout();
  });

  // What the program asked of the terminal, read as xterm.js parses it.
  const modes = { cursorVisible: true, cursorBlock: false, mouse: false };
  const csi = (final, fn) => term.parser.registerCsiHandler({ prefix: '?', final }, p => { fn(p); return false; });
  csi('h', p => set(p, true));
  csi('l', p => set(p, false));
  function set(params, on) {
    for (const p of params) {
      if (p === 25) { modes.cursorVisible = on; cursorChanged(); }
      if (p === 1000 || p === 1002 || p === 1003) modes.mouse = on;
    }
  }
  term.parser.registerCsiHandler({ intermediates: ' ', final: 'q' }, p => {
    modes.cursorBlock = p[0] === 1 || p[0] === 2;
    cursorChanged();
    return false;
  });

  // The canvas's geometry: column and row edges in device pixels.
  const geo = { cssW: 0, cssH: 0, dpr: 1, w: 0, h: 0, xs: [], ys: [] };
  let rows = 25;
  // What the canvas shows, cell by cell: the glyph, its colours, its flags.
  let shownCh = [], shownFg = new Int32Array(0), shownBg = new Int32Array(0), shownText = [];
  let frame = 0, blinkOn = true, blinkMask = new Uint8Array(0);
  const listeners = [];

  // The rows the writes parsed since the last drawing can have changed, as
  // xterm.js's parser marks them for a renderer of its own (its dirty rows,
  // reached through its core); every row where they are not to be had.
  let dirtyFrom = 0, dirtyTo = Infinity;
  const refreshRows = term._core?._inputHandler?.onRequestRefreshRows;
  if (typeof refreshRows === 'function') {
    refreshRows.call(term._core._inputHandler, e => {
      dirtyFrom = Math.min(dirtyFrom, e ? e.start : 0);
      dirtyTo = Math.max(dirtyTo, e ? e.end : Infinity);
    });
  }
  const allDirty = () => { dirtyFrom = 0; dirtyTo = Infinity; };

  function resetShown() {
    const n = 80 * rows;
    shownCh = new Array(n).fill('');
    shownFg = new Int32Array(n).fill(-1);
    shownBg = new Int32Array(n).fill(-1);
    shownText = new Array(rows).fill(null);
    trueFg = new Int32Array(n);
    blinkMask = new Uint8Array(n);
    blinkList = [];
    allDirty();
  }

  function layout() {
    geo.w = Math.max(80, Math.round(geo.cssW * geo.dpr));
    geo.h = Math.max(rows, Math.round(geo.cssH * geo.dpr));
    geo.xs = Array.from({ length: 81 }, (_, i) => Math.round(i * geo.w / 80));
    geo.ys = Array.from({ length: rows + 1 }, (_, j) => Math.round(j * geo.h / rows));
    painter.layout({ w: geo.w, h: geo.h, xs: geo.xs, ys: geo.ys });
    resetShown();
    layoutText();
    dirty();
  }

  // The selectable text: a row of transparent letters over each text row,
  // as wide as the row.
  function layoutText() {
    while (text.children.length > rows) text.lastChild.remove();
    while (text.children.length < rows) text.appendChild(document.createElement('div'));
    const rowH = geo.cssH / rows, cellW = geo.cssW / 80;
    const size = rowH * 0.8;
    text.style.fontSize = `${size}px`;
    text.style.lineHeight = `${rowH}px`;
    [...text.children].forEach((div, j) => {
      div.style.top = `${j * rowH}px`;
      div.style.height = `${rowH}px`;
      div.style.transform = `scaleX(${cellW / (advance() * size / 100)})`;
    });
  }
  let adv100 = 0;
  const advance = () => adv100 || (adv100 = advanceOf(document.createElement('canvas').getContext('2d')));

  // A change of the cells scans the rows it can have touched; blinking text
  // repaints only the cells that blink. The cursor is an element of its own
  // over the canvas, blinking by the browser's animation alone.
  // A change after a quiet spell is drawn at once (a key's answer shows in
  // the coming frame); changes closer together wait for the next frame.
  let contentDirty = true, lastDraw = -Infinity;
  function dirty(content = true) {
    if (content) contentDirty = true;
    if (frame) return;
    if (performance.now() - lastDraw >= 16) draw();
    else frame = requestAnimationFrame(draw);
  }
  term.onWriteParsed(() => dirty());
  term.onCursorMove(() => dirty());

  const cell = term.buffer.active.getNullCell();
  function colour(isRGB, isPalette, value, fallback) {
    if (isRGB) return value;
    if (isPalette) return value < 8 ? VGA_RGB[ANSI_TO_VGA[value]] : value < 16 ? VGA_RGB[ANSI_TO_VGA[value - 8] + 8] : fallback;
    return fallback;
  }

  // The cells to paint, [index, code point, fg, bg] each, handed to the
  // painter once a drawing is done.
  let batch = new Int32Array(4 * 80 * 50), queued = 0;
  function queue(i, ch, fg, bg) {
    batch[queued++] = i;
    batch[queued++] = ch.codePointAt(0);
    batch[queued++] = fg;
    batch[queued++] = bg;
  }
  function flush() {
    if (!queued) return;
    painter.paint(batch.slice(0, queued));
    queued = 0;
  }

  let trueFg = new Int32Array(0), blinkList = [];
  const timing = { draws: 0, ms: 0, rows: 0 };
  function draw() {
    const t0 = lastDraw = performance.now();
    if (frame) cancelAnimationFrame(frame);
    drawCells();
    flush();
    timing.draws++;
    timing.ms += performance.now() - t0;
  }
  function drawCells() {
    frame = 0;
    if (!geo.w) return;
    const buf = term.buffer.active;
    if (!contentDirty) {
      // Only blinking text changed.
      for (const i of blinkList) {
        const fg = blinkOn ? trueFg[i] : shownBg[i];
        queue(i, shownCh[i], fg, shownBg[i]);
        shownFg[i] = fg;
      }
      return;
    }
    contentDirty = false;
    const from = Math.max(0, dirtyFrom), to = Math.min(rows - 1, dirtyTo);
    if (typeof refreshRows === 'function') {
      dirtyFrom = Infinity;
      dirtyTo = -1;
    }
    let blinksMoved = false;
    const changedRows = [];
    for (let y = from; y <= to; y++) {
      const line = buf.getLine(buf.viewportY + y);
      if (!line) continue;
      timing.rows++;
      let rowChanged = false;
      for (let x = 0; x < 80; x++) {
        line.getCell(x, cell);
        let fg = colour(cell.isFgRGB(), cell.isFgPalette(), cell.getFgColor(), VGA_RGB[7]);
        let bg = colour(cell.isBgRGB(), cell.isBgPalette(), cell.getBgColor(), VGA_RGB[0]);
        if (cell.isInverse()) [fg, bg] = [bg, fg];
        const i = y * 80 + x;
        trueFg[i] = fg;
        const blink = cell.isBlink() ? 1 : 0;
        if (blink !== blinkMask[i]) { blinkMask[i] = blink; blinksMoved = true; }
        if (blink && !blinkOn) fg = bg;
        const ch = cell.getChars() || ' ';
        if (shownCh[i] === ch && shownFg[i] === fg && shownBg[i] === bg) continue;
        shownCh[i] = ch;
        shownFg[i] = fg;
        shownBg[i] = bg;
        queue(i, ch, fg, bg);
        rowChanged = true;
      }
      if (rowChanged) changedRows.push(y);
    }
    let words = false;
    for (const y of changedRows) {
      const s = buf.getLine(buf.viewportY + y)?.translateToString(true) ?? '';
      if (shownText[y] !== s) {
        shownText[y] = s;
        text.children[y].textContent = s;
        words = true;
      }
    }
    if (blinksMoved) {
      blinkList = [];
      for (let i = 0; i < blinkMask.length; i++) if (blinkMask[i]) blinkList.push(i);
    }
    placeCursor();
    timers();
    if (changedRows.length) for (const fn of listeners) fn(words);
  }

  const hex = v => '#' + v.toString(16).padStart(6, '0');
  const rgba = (v, a) => `rgba(${v >> 16 & 255}, ${v >> 8 & 255}, ${v & 255}, ${a})`;
  // Timers run only for what blinks on the screen, and not at all in a
  // hidden page.
  let blinkTimer = 0;
  function timers() {
    const visible = document.visibilityState !== 'hidden';
    const wantBlink = visible && blinkList.length > 0;
    if (wantBlink && !blinkTimer) {
      blinkTimer = setInterval(() => { blinkOn = !blinkOn; dirty(false); }, BLINK_PHASE_MS);
    } else if (!wantBlink && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
      blinkOn = true;
    }
  }
  function cursorChanged() {
    dirty();
  }

  // The cursor: an underline (or a block) in the colour of its cell's
  // text, hidden where the program hides it.
  let cursorKey = '';
  function placeCursor() {
    const b = term.buffer.active;
    const x = b.cursorX, y = b.cursorY;
    const shown = modes.cursorVisible && x < 80 && y < rows;
    const key = shown ? `${x},${y},${modes.cursorBlock},${trueFg[y * 80 + x]},${geo.w}` : 'off';
    if (key === cursorKey) return;
    cursorKey = key;
    cursorEl.hidden = !shown;
    if (!shown) return;
    const d = geo.dpr, x0 = geo.xs[x] / d, w = (geo.xs[x + 1] - geo.xs[x]) / d;
    const y0 = geo.ys[y] / d, h = (geo.ys[y + 1] - geo.ys[y]) / d;
    const t = modes.cursorBlock ? h : Math.max(1 / d, Math.round(h / 8 * d) / d);
    Object.assign(cursorEl.style, { left: `${geo.left + x0}px`, width: `${w}px`,
      top: `${geo.top + y0 + (modes.cursorBlock ? 0 : h - t - Math.round(h / 16 * d) / d)}px`,
      height: `${t}px`, background: modes.cursorBlock ? rgba(trueFg[y * 80 + x], 0.7) : hex(trueFg[y * 80 + x]) });
  }
  document.addEventListener('visibilitychange', () => { timers(); dirty(); });

  return {
    term, modes, timing,
    get rows() { return rows; },
    /** A new text mode: the program draws all of it again. */
    setRows(n) {
      rows = n;
      term.resize(80, n);
      layout();
    },
    /** Who draws the screen: 'worker' or 'page'. */
    get painter() { return painterName; },
    /** One row of the canvas's device pixels, as it shows them. */
    pixels: y => Promise.resolve(painter.read(y)),
    /** The screen's box on the page, in CSS pixels. */
    place(box) {
      Object.assign(canvas.style, { left: `${box.left}px`, top: `${box.top}px`,
        width: `${box.width}px`, height: `${box.height}px` });
      Object.assign(text.style, { left: `${box.left}px`, top: `${box.top}px`,
        width: `${box.width}px`, height: `${box.height}px` });
      geo.cssW = box.width;
      geo.cssH = box.height;
      geo.left = box.left;
      geo.top = box.top;
      geo.dpr = devicePixelRatio || 1;
      layout();
    },
    /** The text cell (1-based) under a point of the page; null outside. */
    cellAt(clientX, clientY) {
      const r = canvas.getBoundingClientRect();
      const col = Math.floor((clientX - r.left) / r.width * 80) + 1;
      const row = Math.floor((clientY - r.top) / r.height * rows) + 1;
      return col < 1 || col > 80 || row < 1 || row > rows ? null : { col, row };
    },
    /** A row's text (1-based), as the screen shows it. */
    row(n) {
      const b = term.buffer.active;
      return b.getLine(b.viewportY + n - 1)?.translateToString(true) ?? '';
    },
    /** A cell's glyph and colours (1-based), colours as 0xRRGGBB. */
    cell(col, row) {
      const b = term.buffer.active, c = b.getLine(b.viewportY + row - 1)?.getCell(col - 1);
      if (!c) return { ch: ' ', fg: VGA_RGB[7], bg: 0 };
      let fg = colour(c.isFgRGB(), c.isFgPalette(), c.getFgColor(), VGA_RGB[7]);
      let bg = colour(c.isBgRGB(), c.isBgPalette(), c.getBgColor(), VGA_RGB[0]);
      if (c.isInverse()) [fg, bg] = [bg, fg];
      return { ch: c.getChars() || ' ', fg, bg };
    },
    /** Called after each drawing that changed the screen: whether its words changed too. */
    onDrawn(fn) { listeners.push(fn); },
    /** The VGA colour index of 0xRRGGBB, or -1. */
    vga: rgb => VGA_RGB.indexOf(rgb),
  };
}

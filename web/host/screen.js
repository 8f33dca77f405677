// The screen: xterm.js keeps the terminal's cells (it parses what the
// programs write; it is never opened on the page), and this module draws
// them on a canvas as a VGA monitor shows its text modes: 80x25 and 80x50
// on the same 4:3 screen, each cell a whole number of device pixels wide
// and high give or take one, block and box glyphs drawn as rectangles so
// that runs of them join without seams, letters stretched to the cell as
// the VGA's own fonts are. A transparent copy of the text lies over the
// canvas for the browser's selection (drag, long press, copy).
import { Terminal } from '../lib/xterm.mjs';

// The VGA text palette.
export const VGA = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
const VGA_RGB = VGA.map(c => parseInt(c.slice(1), 16));
const NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'yellow', 'white'];
// xterm.js numbers its palette in ANSI order (red before blue).
const ANSI_TO_VGA = [0, 4, 2, 6, 1, 5, 3, 7];

export const FONT = 'ui-monospace, "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';

// Glyphs drawn as shapes. Blocks: [x0, y0, x1, y1] in eighths of the cell.
const BLOCKS = {
  '\u2588': [[0, 0, 8, 8]], '\u2580': [[0, 0, 8, 4]], '\u2584': [[0, 4, 8, 8]],
  '\u258c': [[0, 0, 4, 8]], '\u2590': [[4, 0, 8, 8]],
};
// Shades: the share of the foreground.
const SHADES = { '\u2591': 0.25, '\u2592': 0.5, '\u2593': 0.75 };
// Box drawing: the line's weight toward up, right, down, left (1 single, 2 double).
const BOX = {
  '\u2500': [0, 1, 0, 1], '\u2502': [1, 0, 1, 0], '\u250c': [0, 1, 1, 0], '\u2510': [0, 0, 1, 1],
  '\u2514': [1, 1, 0, 0], '\u2518': [1, 0, 0, 1], '\u251c': [1, 1, 1, 0], '\u2524': [1, 0, 1, 1],
  '\u252c': [0, 1, 1, 1], '\u2534': [1, 1, 0, 1], '\u253c': [1, 1, 1, 1],
  '\u2550': [0, 2, 0, 2], '\u2551': [2, 0, 2, 0], '\u2554': [0, 2, 2, 0], '\u2557': [0, 0, 2, 2],
  '\u255a': [2, 2, 0, 0], '\u255d': [2, 0, 0, 2], '\u2560': [2, 2, 2, 0], '\u2563': [2, 0, 2, 2],
  '\u2566': [0, 2, 2, 2], '\u2569': [2, 2, 0, 2], '\u256c': [2, 2, 2, 2],
  '\u2552': [0, 2, 1, 0], '\u2553': [0, 1, 2, 0], '\u2555': [0, 0, 1, 2], '\u2556': [0, 0, 2, 1],
  '\u2558': [1, 2, 0, 0], '\u2559': [2, 1, 0, 0], '\u255b': [1, 0, 0, 2], '\u255c': [2, 0, 0, 1],
  '\u255e': [1, 2, 1, 0], '\u255f': [2, 1, 2, 0], '\u2561': [1, 0, 1, 2], '\u2562': [2, 0, 2, 1],
  '\u2564': [0, 2, 1, 2], '\u2565': [0, 1, 2, 1], '\u2567': [1, 2, 0, 2], '\u2568': [2, 1, 0, 1],
  '\u256a': [1, 2, 1, 2], '\u256b': [2, 1, 2, 1],
};

// Blinking text blinks at about 2 Hz, as on a VGA.
const BLINK_PHASE_MS = 457;

/**
 * @param {{ canvas: HTMLCanvasElement, text: HTMLElement, cursor: HTMLElement }} els
 */
export function createScreen({ canvas, text, cursor: cursorEl }) {
  const theme = { background: VGA[0], foreground: VGA[7], cursor: VGA[7], cursorAccent: VGA[0] };
  NAMES.forEach((n, i) => {
    theme[n] = VGA[i];
    theme['bright' + n[0].toUpperCase() + n.slice(1)] = VGA[i + 8];
  });
  const term = new Terminal({ cols: 80, rows: 25, scrollback: 0, theme, allowProposedApi: false,
    drawBoldTextInBrightColors: false });
  const ctx = canvas.getContext('2d', { alpha: false });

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
  let glyphs = new Map();
  let frame = 0, blinkOn = true, blinkMask = new Uint8Array(0);
  const listeners = [];

  function resetShown() {
    const n = 80 * rows;
    shownCh = new Array(n).fill('');
    shownFg = new Int32Array(n).fill(-1);
    shownBg = new Int32Array(n).fill(-1);
    shownText = new Array(rows).fill(null);
    trueFg = new Int32Array(n);
    blinkMask = new Uint8Array(n);
    blinkList = [];
  }

  function layout() {
    geo.w = Math.max(80, Math.round(geo.cssW * geo.dpr));
    geo.h = Math.max(rows, Math.round(geo.cssH * geo.dpr));
    canvas.width = geo.w;
    canvas.height = geo.h;
    geo.xs = Array.from({ length: 81 }, (_, i) => Math.round(i * geo.w / 80));
    geo.ys = Array.from({ length: rows + 1 }, (_, j) => Math.round(j * geo.h / rows));
    glyphs = new Map();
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
  function advance() {
    if (!adv100) {
      ctx.font = `100px ${FONT}`;
      adv100 = ctx.measureText('M').width || 60;
    }
    return adv100;
  }

  // A change of the cells scans the screen; blinking text repaints only the
  // cells that blink. The cursor is an element of its own over the canvas,
  // blinking by the browser's animation alone.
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

  let trueFg = new Int32Array(0), blinkList = [];
  const timing = { draws: 0, ms: 0 };
  function draw() {
    const t0 = lastDraw = performance.now();
    if (frame) cancelAnimationFrame(frame);
    drawCells();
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
        paint(i % 80, Math.floor(i / 80), shownCh[i], fg, shownBg[i]);
        shownFg[i] = fg;
      }
      return;
    }
    contentDirty = false;
    const blinks = [];
    const changedRows = [];
    for (let y = 0; y < rows; y++) {
      const line = buf.getLine(buf.viewportY + y);
      if (!line) continue;
      let rowChanged = false;
      for (let x = 0; x < 80; x++) {
        line.getCell(x, cell);
        let fg = colour(cell.isFgRGB(), cell.isFgPalette(), cell.getFgColor(), VGA_RGB[7]);
        let bg = colour(cell.isBgRGB(), cell.isBgPalette(), cell.getBgColor(), VGA_RGB[0]);
        if (cell.isInverse()) [fg, bg] = [bg, fg];
        const i = y * 80 + x;
        trueFg[i] = fg;
        blinkMask[i] = cell.isBlink() ? 1 : 0;
        if (blinkMask[i]) {
          blinks.push(i);
          if (!blinkOn) fg = bg;
        }
        const ch = cell.getChars() || ' ';
        if (shownCh[i] === ch && shownFg[i] === fg && shownBg[i] === bg) continue;
        shownCh[i] = ch;
        shownFg[i] = fg;
        shownBg[i] = bg;
        paint(x, y, ch, fg, bg);
        rowChanged = true;
      }
      if (rowChanged) changedRows.push(y);
    }
    for (const y of changedRows) {
      const s = buf.getLine(buf.viewportY + y)?.translateToString(true) ?? '';
      if (shownText[y] !== s) {
        shownText[y] = s;
        text.children[y].textContent = s;
      }
    }
    blinkList = blinks;
    placeCursor();
    timers();
    if (changedRows.length) for (const fn of listeners) fn();
  }

  const hex = v => '#' + v.toString(16).padStart(6, '0');
  const rgba = (v, a) => `rgba(${v >> 16 & 255}, ${v >> 8 & 255}, ${v & 255}, ${a})`;
  function paint(x, y, ch, fg, bg) {
    const x0 = geo.xs[x], x1 = geo.xs[x + 1], y0 = geo.ys[y], y1 = geo.ys[y + 1];
    const w = x1 - x0, h = y1 - y0;
    ctx.fillStyle = hex(bg);
    ctx.fillRect(x0, y0, w, h);
    if (ch !== ' ') {
      const block = BLOCKS[ch], shade = SHADES[ch], box = BOX[ch];
      ctx.fillStyle = hex(fg);
      if (block) {
        for (const [a, b, c, d] of block) {
          const l = x0 + Math.round(a * w / 8), t = y0 + Math.round(b * h / 8);
          ctx.fillRect(l, t, x0 + Math.round(c * w / 8) - l, y0 + Math.round(d * h / 8) - t);
        }
      } else if (shade) {
        ctx.globalAlpha = shade;
        ctx.fillRect(x0, y0, w, h);
        ctx.globalAlpha = 1;
      } else if (box) {
        lines(box, x0, y0, w, h);
      } else {
        ctx.drawImage(glyph(ch, fg, w, h), x0, y0, w, h);
      }
    }
  }

  // A box glyph's lines from the cell's middle to its edges.
  function lines([up, right, down, left], x0, y0, w, h) {
    const t = Math.max(1, Math.round(Math.min(w, h) / 8));
    const gap = Math.max(t + 1, Math.round(Math.min(w, h) / 4));
    const cx = x0 + Math.round((w - t) / 2), cy = y0 + Math.round((h - t) / 2);
    const offsets = k => (k === 2 ? [-gap / 2, gap / 2] : [0]).map(Math.round);
    for (const o of offsets(up)) ctx.fillRect(cx + o, y0, t, cy - y0 + t);
    for (const o of offsets(down)) ctx.fillRect(cx + o, cy, t, y0 + h - cy);
    for (const o of offsets(left)) ctx.fillRect(x0, cy + o, cx - x0 + t, t);
    for (const o of offsets(right)) ctx.fillRect(cx, cy + o, x0 + w - cx, t);
  }

  // A letter drawn once per colour and cell size, stretched to the cell.
  function glyph(ch, fg, w, h) {
    const key = ch + '|' + fg;
    let g = glyphs.get(key);
    if (g) return g;
    const gw = geo.xs[1] + 1, gh = geo.ys[1] + 1;
    g = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(gw, gh)
      : Object.assign(document.createElement('canvas'), { width: gw, height: gh });
    const c = g.getContext('2d');
    c.font = `100px ${FONT}`;
    const m = c.measureText('\u2588');
    const ascent = m.fontBoundingBoxAscent || 80, descent = m.fontBoundingBoxDescent || 20;
    c.setTransform(gw / advance(), 0, 0, gh / (ascent + descent), 0, 0);
    c.fillStyle = hex(fg);
    c.textBaseline = 'alphabetic';
    c.fillText(ch, 0, ascent);
    glyphs.set(key, g);
    return g;
  }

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
    /** Called after each drawing that changed the screen. */
    onDrawn(fn) { listeners.push(fn); },
    /** The VGA colour index of 0xRRGGBB, or -1. */
    vga: rgb => VGA_RGB.indexOf(rgb),
  };
}

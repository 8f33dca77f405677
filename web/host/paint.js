// The screen's cells drawn on a canvas as a VGA monitor shows its text
// modes: each cell a whole number of device pixels wide and high give or
// take one, block and box glyphs drawn as rectangles so that runs of them
// join without seams, letters stretched to the cell as the VGA's own fonts
// are. It draws on any 2D canvas: the page's own, or the one a worker holds
// (paint-worker.js), so that the page's thread makes no frame for it.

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

/** The advance of 'M' in the screen's font at 100px: letters are stretched from it. */
export function advanceOf(ctx) {
  ctx.font = `100px ${FONT}`;
  return ctx.measureText('M').width || 60;
}

const hex = v => '#' + v.toString(16).padStart(6, '0');

/**
 * @param {HTMLCanvasElement | OffscreenCanvas} canvas
 */
export function createPainter(canvas) {
  const ctx = canvas.getContext('2d', { alpha: false });
  let xs = [0], ys = [0], glyphs = new Map(), adv = 0;

  function paint(x, y, ch, fg, bg) {
    const x0 = xs[x], x1 = xs[x + 1], y0 = ys[y], y1 = ys[y + 1];
    const w = x1 - x0, h = y1 - y0;
    ctx.fillStyle = hex(bg);
    ctx.fillRect(x0, y0, w, h);
    if (ch === ' ') return;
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
      ctx.drawImage(glyph(ch, fg), x0, y0, w, h);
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
  function glyph(ch, fg) {
    const key = ch + '|' + fg;
    let g = glyphs.get(key);
    if (g) return g;
    const gw = xs[1] + 1, gh = ys[1] + 1;
    g = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(gw, gh)
      : Object.assign(document.createElement('canvas'), { width: gw, height: gh });
    const c = g.getContext('2d');
    if (!adv) adv = advanceOf(c);
    c.font = `100px ${FONT}`;
    const m = c.measureText('\u2588');
    const ascent = m.fontBoundingBoxAscent || 80, descent = m.fontBoundingBoxDescent || 20;
    c.setTransform(gw / adv, 0, 0, gh / (ascent + descent), 0, 0);
    c.fillStyle = hex(fg);
    c.textBaseline = 'alphabetic';
    c.fillText(ch, 0, ascent);
    glyphs.set(key, g);
    return g;
  }

  return {
    /** The canvas's size in device pixels, and its column and row edges. */
    layout(geo) {
      canvas.width = geo.w;
      canvas.height = geo.h;
      xs = geo.xs;
      ys = geo.ys;
      glyphs = new Map();
    },
    /** Cells to draw: [index (row * 80 + column, 0-based), code point, fg, bg] each, colours 0xRRGGBB. */
    paint(cells) {
      for (let k = 0; k < cells.length; k += 4) {
        const i = cells[k];
        paint(i % 80, Math.floor(i / 80), String.fromCodePoint(cells[k + 1]), cells[k + 2], cells[k + 3]);
      }
    },
    /** One row of device pixels (RGBA) as the canvas shows it, and the canvas's size. */
    read(y) {
      return { width: canvas.width, height: canvas.height, data: ctx.getImageData(0, y, canvas.width, 1).data };
    },
  };
}

// Input: the bytes a terminal would send for the reader's keys, mouse and
// touch, queued for the running program, which decodes them as a
// terminal's input. The keyboard is read from the whole page (nothing on it
// is a text field, so a tap never raises a phone's keyboard); the mouse and
// the finger on the screen; the key strip's buttons where there is no
// keyboard.

// Keys by their KeyboardEvent.key: the bytes xterm sends for them.
export const KEYS = {
  ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
  Home: '\x1b[H', End: '\x1b[F', PageUp: '\x1b[5~', PageDown: '\x1b[6~',
  Insert: '\x1b[2~', Delete: '\x1b[3~', Escape: '\x1b', Enter: '\r', Tab: '\t', Backspace: '\x7f',
  F1: '\x1bOP', F2: '\x1bOQ', F3: '\x1bOR', F4: '\x1bOS', F5: '\x1b[15~', F6: '\x1b[17~',
  F7: '\x1b[18~', F8: '\x1b[19~', F9: '\x1b[20~', F10: '\x1b[21~', F11: '\x1b[23~', F12: '\x1b[24~',
};

// Keys left to the browser: reload, full screen, its tools.
const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);

const encoder = new TextEncoder();
const sleep = ms => new Promise(r => setTimeout(r, ms));

// A finger's tap is a short touch that hardly moves; a longer one is the
// browser's (it selects text); a move of a cell's height is a swipe.
const TAP_MS = 450;
const SLOP_PX = 10;

/**
 * @param {{ stage: HTMLElement, screen: ReturnType<import('./screen.js').createScreen>,
 *           tap: (col: number, row: number) => string | null, keySeen: () => void }} deps
 */
export function createInput({ stage, screen, tap, keySeen }) {
  const queue = { chunks: [], wake: null, idle: false, looks: 0, pushed: 0 };

  function push(bytes) {
    queue.pushed++;
    queue.chunks.push(typeof bytes === 'string' ? encoder.encode(bytes) : bytes);
    if (queue.wake) queue.wake();
  }

  function take(cap) {
    const out = new Uint8Array(cap);
    let n = 0;
    while (queue.chunks.length && n < cap) {
      const c = queue.chunks[0];
      const k = Math.min(cap - n, c.length);
      out.set(c.subarray(0, k), n);
      n += k;
      if (k === c.length) queue.chunks.shift(); else queue.chunks[0] = c.subarray(k);
    }
    return out.subarray(0, n);
  }

  function wait(ms) {
    if (queue.chunks.length) return Promise.resolve();
    // A wait without a timer: the program has nothing to do until input.
    queue.idle = ms < 0;
    return new Promise(resolve => {
      const timer = ms >= 0 ? setTimeout(done, ms) : 0;
      function done() {
        clearTimeout(timer);
        queue.idle = false;
        if (queue.wake === done) queue.wake = null;
        resolve();
      }
      queue.wake = done;
    });
  }

  function hasInput() {
    queue.looks++;
    return queue.chunks.length > 0;
  }

  // The keyboard.
  function bytesOf(e) {
    if (KEYS[e.key]) return (e.altKey ? '\x1b' : '') + KEYS[e.key];
    if (e.key.length !== 1) return null;
    if (e.ctrlKey && !e.altKey) {
      const c = e.key.toUpperCase().charCodeAt(0);
      return c >= 64 && c < 96 ? String.fromCharCode(c - 64) : null;
    }
    return (e.altKey ? '\x1b' : '') + e.key;
  }
  addEventListener('keydown', e => {
    // A dialog's keys, and Enter or Space on a control of the page, are the page's.
    if (e.target.closest?.('dialog')) return;
    if (e.target.closest?.('button, a') && (e.key === 'Enter' || e.key === ' ')) return;
    keySeen();
    // Ctrl+C with text selected copies it (the browser's own copy).
    if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'c' && String(getSelection())) return;
    if (e.metaKey || BROWSER_KEYS.has(e.key) || (e.ctrlKey && (e.shiftKey || e.key.toLowerCase() === 'r'))) return;
    const b = bytesOf(e);
    if (b === null) return;
    e.preventDefault();
    push(b);
  });

  // The mouse: reports as a terminal with SGR mouse reporting sends them.
  const report = (button, col, row, press) => push(`\x1b[<${button};${col};${row}${press ? 'M' : 'm'}`);
  let held = -1, pending = null;
  function mouse(e) {
    const at = screen.cellAt(e.clientX, e.clientY);
    if (e.type === 'pointerdown') {
      if (!at) return;
      // Where the program reads no mouse, a click is the key the place
      // gives it, once the button is up without a drag (a drag selects).
      const keys = tap(at.col, at.row);
      if (keys !== null) { pending = { keys, x: e.clientX, y: e.clientY }; return; }
      if (!screen.modes.mouse) return;
      held = e.button === 2 ? 2 : e.button === 1 ? 1 : 0;
      report(held, at.col, at.row, true);
    } else if (e.type === 'pointerup') {
      if (pending) {
        const p = pending;
        pending = null;
        if (Math.hypot(e.clientX - p.x, e.clientY - p.y) < SLOP_PX && !String(getSelection())) push(p.keys);
      }
      if (held < 0) return;
      const where = at || last;
      report(held, where.col, where.row, false);
      held = -1;
    } else if (at && screen.modes.mouse && (at.col !== last.col || at.row !== last.row)) {
      report((held < 0 ? 3 : held) + 32, at.col, at.row, true);
    }
    if (at) last = at;
  }
  let last = { col: 1, row: 1 };

  // A finger: a tap is a click on its cell (or the keys the place gives
  // it); a swipe up or down moves as the arrow keys do, one line a row's
  // height; sideways, one menu.
  let touch = null;
  async function tapCell(at) {
    const keys = tap(at.col, at.row);
    if (keys !== null) { push(keys); return; }
    if (!screen.modes.mouse) return;
    // The pointer goes there first, as a mouse would, so that the program
    // has it under the pointer (and highlighted) before the click.
    report(35, at.col, at.row, true);
    const looks = queue.looks;
    for (let i = 0; i < 20 && (queue.chunks.length || queue.looks < looks + 2); i++) await sleep(10);
    report(0, at.col, at.row, true);
    await sleep(80);
    report(0, at.col, at.row, false);
  }
  function finger(e) {
    if (e.type === 'pointerdown') {
      touch = { x: e.clientX, y: e.clientY, t: performance.now(), moved: false, rows: 0, cols: 0 };
      return;
    }
    if (!touch) return;
    const r = stage.querySelector('canvas').getBoundingClientRect();
    const rowH = r.height / screen.rows, colW = r.width / 80;
    const dx = e.clientX - touch.x, dy = e.clientY - touch.y;
    if (Math.hypot(dx, dy) > SLOP_PX) touch.moved = true;
    if (e.type === 'pointermove') {
      const rowsMoved = Math.trunc(-dy / rowH);
      while (touch.rows < rowsMoved) { push(KEYS.ArrowDown); touch.rows++; }
      while (touch.rows > rowsMoved) { push(KEYS.ArrowUp); touch.rows--; }
      const colsMoved = Math.trunc(-dx / (colW * 12));
      if (!touch.rows && colsMoved && !touch.cols) {
        push(colsMoved > 0 ? KEYS.ArrowRight : KEYS.ArrowLeft);
        touch.cols = colsMoved;
      }
      return;
    }
    const t = touch;
    touch = null;
    if (e.type === 'pointerup' && !t.moved && performance.now() - t.t < TAP_MS) {
      const at = screen.cellAt(e.clientX, e.clientY);
      if (at) tapCell(at);
    }
  }
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    stage.addEventListener(type, e => (e.pointerType === 'mouse' ? mouse : finger)(e));
  }
  // The right button is the program's; the browser's menu comes only for
  // selected text.
  stage.addEventListener('contextmenu', e => { if (!String(getSelection())) e.preventDefault(); });
  // The wheel scrolls as the arrows do.
  stage.addEventListener('wheel', e => {
    e.preventDefault();
    if (Math.abs(e.deltaY) >= 1) push(e.deltaY > 0 ? KEYS.ArrowDown : KEYS.ArrowUp);
  }, { passive: false });

  return {
    push, take, wait, hasInput, queue,
    unread: () => queue.chunks.length,
    /** Drops input the program has not read. */
    drop() { queue.chunks.length = 0; },
  };
}

/**
 * The key strip: a row of keys under or beside the screen for a reader with
 * no keyboard. Its buttons never take the focus.
 * @param {HTMLElement} strip
 * @param {(bytes: string) => void} push
 */
export function keyStrip(strip, push) {
  strip.addEventListener('pointerdown', e => {
    const b = e.target.closest('button[data-key]');
    if (!b) return;
    e.preventDefault();
    const name = b.dataset.key;
    push(KEYS[name] ?? name);
  });
  // A click that did not come from a pointer (a screen reader's, a key on
  // the button) presses it too.
  strip.addEventListener('click', e => {
    const b = e.target.closest('button[data-key]');
    if (!b || e.detail !== 0) return;
    push(KEYS[b.dataset.key] ?? b.dataset.key);
  });
}

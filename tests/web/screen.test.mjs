// The screen under a changing window and a held mouse button: the page
// keeps the program's 80 by 25 or 50 cells on one 4:3 screen, the same size
// in both modes, as a VGA monitor shows them, filling the window as it
// shrinks and grows; block glyphs join without seams, drawn by the
// painter's worker or the page itself; the canvas keeps up with writes that
// move rows and with a flashing prompt; and the pager's scroll indicator,
// pressed and dragged with the mouse over the cells it is drawn in. Screenshots of the resized screens go to the build tree
// (web-shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, sleep, until } from './harness.mjs';

const BLOCK = '\u2588';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The terminal's size in cells, the screen's box, the stage it is centred
// in and the window's size.
function geometry(v) {
  return v.page.evaluate(() => {
    const t = quillmoor.term, r = document.getElementById('screen').getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    return { cols: t.cols, rows: t.rows, x: r.x, y: r.y, w: r.width, h: r.height,
      stage: { x: s.x, y: s.y, w: s.width, h: s.height }, width: innerWidth, height: innerHeight,
      scroll: document.documentElement.scrollWidth };
  });
}

// Smaller, then larger than the window the page opened in.
const WINDOWS = [[1280, 800], [640, 400], [1600, 1000]];

// Each window in turn: the same cells and text, a 4:3 screen inside the
// window, centred in the page's stage and filling it; the size of each.
async function refits(v, rows, where) {
  const text = await v.text();
  const sizes = [];
  for (const [width, height] of WINDOWS) {
    const size = `${where} at ${width}x${height}`;
    await v.page.setViewport({ width, height });
    // The page refits on the window's resize event, a frame or so later.
    await v.waitUntil((w, h) => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return innerWidth === w && innerHeight === h && r.right <= w && r.bottom <= h &&
        Math.max(r.width / s.width, r.height / s.height) >= 0.99;
    }, 5000, width, height);
    const g = await geometry(v);
    const at = `${size}: ${JSON.stringify(g)}`;
    assert.deepEqual([g.cols, g.rows], [80, rows], `${size}: the cells`);
    assert.ok(g.x >= 0 && g.y >= 0 && g.x + g.w <= width && g.y + g.h <= height, `${at}: inside the window`);
    assert.ok(Math.abs(g.w / g.h - 4 / 3) < 0.005, `${at}: 4:3`);
    assert.ok(Math.max(g.w / g.stage.w, g.h / g.stage.h) >= 0.99, `${at}: filling the stage`);
    assert.ok(Math.abs(g.x - g.stage.x - (g.stage.w - g.w) / 2) <= 1 &&
      Math.abs(g.y - g.stage.y - (g.stage.h - g.h) / 2) <= 1, `${at}: centred`);
    assert.equal(g.scroll, width, `${at}: no horizontal scroll`);
    assert.equal(await v.text(), text, `${size}: the text`);
    sizes.push([g.w, g.h]);
    await v.shot(`resize-${where}-${width}x${height}`);
  }
  return sizes;
}

test('80x25 and 80x50 on the same 4:3 screen, refitted as the window shrinks and grows', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  const low = await refits(v, 25, 'launcher');
  // Section 1's menus, an 80x50 mode, entered in the large window.
  await v.key('1');
  assert.ok(await v.waitFor('Editorial: The Lamps of Issue Six'), 'the menus of section 1');
  assert.ok(await v.settled(), "the menu's opening drawn to its end");
  const high = await refits(v, 50, 'menu');
  assert.deepEqual(high, low, 'the same screen in both modes');
  assert.deepEqual(v.errors, []);
});

// Drawn by the painter's worker, and by the page itself where no worker
// may draw on the page's canvas.
for (const painter of ['worker', 'page']) {
  test(`a run of block glyphs is one colour from edge to edge, without seams (${painter})`, async () => {
    const v = await Visit.open(browser, server.url + (painter === 'page' ? '?paint=page' : ''));
    assert.ok(await v.waitFor('Choice:'));
    assert.equal(await v.page.evaluate(() => quillmoor.screen.painter), painter);
    // A row of full blocks and one of upper halves straight onto the page's
    // screen, at a size whose cells are not whole pixels.
    await v.page.setViewport({ width: 1013, height: 777 });
    await sleep(300);
    const seams = await v.page.evaluate(async () => {
      await new Promise(r => quillmoor.term.write('\x1b[12;1H\x1b[38;2;255;85;85m' + '\u2588'.repeat(80) +
        '\x1b[13;1H\x1b[38;2;85;255;255;48;2;0;0;170m' + '\u2580'.repeat(80), r));
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
      const { height } = await quillmoor.screen.pixels(0);
      const rowH = height / quillmoor.term.rows;
      const line = async y => Array.from((await quillmoor.screen.pixels(Math.floor(y))).data).join(',')
        .match(/\d+,\d+,\d+,\d+/g);
      const odd = (px, want) => px.filter(p => p !== want).length;
      return {
        full: odd(await line(11.5 * rowH), '255,85,85,255'),
        upper: odd(await line(12.25 * rowH), '85,255,255,255'),
        lower: odd(await line(12.75 * rowH), '0,0,170,255'),
      };
    });
    assert.deepEqual(seams, { full: 0, upper: 0, lower: 0 });
    assert.deepEqual(v.errors, []);
  });
}

// A painter's worker that cannot be had (its file lost from the host): the
// page draws the screen itself, on a canvas of its own.
test('the page draws the screen itself where its painter cannot start', async () => {
  server.overrides.set('/host/paint-worker.js', null);
  try {
    const v = await Visit.open(browser, server.url);
    assert.ok(await v.waitFor('Choice:'));
    assert.ok(await v.waitUntil(() => quillmoor.screen.painter === 'page'), 'drawn on the page');
    // Pixels of the question's row lit, in the canvas the page shows.
    const lit = await v.page.evaluate(async () => {
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
      const c = document.getElementById('screen'), g = c.getContext('2d');
      const y = Math.floor(8.6 * c.height / quillmoor.term.rows);
      return Array.from(g.getImageData(0, y, c.width, 1).data).filter((b, i) => i % 4 !== 3 && b > 0).length;
    });
    assert.ok(lit > 0, 'the question drawn');
    assert.deepEqual(v.errors, []);
  } finally {
    server.overrides.delete('/host/paint-worker.js');
  }
});

// Each cell's colour as the canvas shows it at the cell's middle (the
// cells are blank, so the middle is the background), and as the terminal
// holds it: 0xRRGGBB, a row a line.
function canvasColours(v) {
  return v.page.evaluate(async () => {
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
    const rows = quillmoor.term.rows, { width, height } = await quillmoor.screen.pixels(0);
    const out = [];
    for (let y = 0; y < rows; y++) {
      const { data } = await quillmoor.screen.pixels(Math.floor((y + 0.5) * height / rows));
      out.push(Array.from({ length: 80 }, (_, x) => {
        const i = 4 * Math.floor((x + 0.5) * width / 80);
        return (data[i] << 16 | data[i + 1] << 8 | data[i + 2]).toString(16);
      }).join(' '));
    }
    return out;
  });
}
function cellColours(v) {
  return v.page.evaluate(() => Array.from({ length: quillmoor.term.rows }, (_, y) =>
    Array.from({ length: 80 }, (_, x) => quillmoor.screen.cell(x + 1, y + 1).bg.toString(16)).join(' ')));
}

// Only the rows a write can have changed are looked at again: writes that
// move, scroll, insert and delete rows and cells leave the canvas showing
// every cell as the terminal holds it.
test('the canvas follows writes that move rows and cells', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'));
  await v.page.setViewport({ width: 1013, height: 777 });
  await sleep(300);
  // Each row blank in a colour of its own (the palette's first eight, in
  // turn), then a write of each kind, each drawn before the next.
  const fill = Array.from({ length: 25 }, (_, y) => `\x1b[${y + 1};1H\x1b[${40 + [4, 2, 6, 1, 5, 3, 7][y % 7]}m\x1b[2K`).join('');
  const writes = [fill, '\x1b[25;1H\n', '\x1b[3;1H\x1b[2L', '\x1b[7;1H\x1b[M', '\x1b[5;12r\x1b[12;1H\n\n\x1b[r',
    '\x1b[9;1H\x1b[10@', '\x1b[10;5H\x1b[41m\x1b[7P', '\x1b[2S', '\x1b[1T', '\x1b[44m\x1b[20;30H\x1b[15X', '\x1b[1;1H\x1bM'];
  for (const w of writes) {
    await v.page.evaluate(w => new Promise(r => quillmoor.term.write(w, r)), w);
    await v.page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  assert.deepEqual(await canvasColours(v), await cellColours(v));
  assert.deepEqual(v.errors, []);
});

// A piece's prompt changes colour every tenth of a second: the canvas shows
// each change, white, grey, dark grey and grey again.
test("a piece's prompt flashes on the canvas at its rate", async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toPiece());
  const [col, row] = await v.find('PRESS A KEY');
  // The brightest pixel of the prompt's row over the cells of "P", sampled
  // for 1.2 s.
  const seen = await v.page.evaluate(async ({ col, row }) => {
    const out = [], t0 = performance.now(), { height } = await quillmoor.screen.pixels(0);
    while (performance.now() - t0 < 1200) {
      const { width, data } = await quillmoor.screen.pixels(Math.floor((row - 0.45) * height / quillmoor.term.rows));
      let top = 0;
      for (let x = Math.floor((col - 1) * width / 80); x < Math.floor(col * width / 80); x++) top = Math.max(top, data[4 * x]);
      if (out.at(-1)?.[1] !== top) out.push([performance.now() - t0, top]);
      await new Promise(r => setTimeout(r, 15));
    }
    return out;
  }, { col, row });
  const levels = seen.map(s => s[1]);
  assert.deepEqual([...new Set(levels)].sort((a, b) => a - b), [0x55, 0xaa, 0xff], `levels: ${levels}`);
  // About twelve changes in 1.2 s (a change each 100 ms), none lost.
  assert.ok(seen.length >= 10 && seen.length <= 14, `changes: ${JSON.stringify(seen)}`);
  assert.deepEqual(v.errors, []);
});

test("the pager's indicator: a click pages, a held press pages on, then drags the block", async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  await v.key('1');
  assert.ok(await v.waitFor('Editorial: The Lamps of Issue Six'));
  for (let i = 0; i < 3; i++) await v.key('ArrowRight');
  assert.ok(await v.waitFor('Glass Harbour'), 'the Stories menu');
  // The Moth Choir, the longest of the stories: many pages to go through.
  for (let i = 0; i < 4; i++) await v.key('ArrowDown');
  await v.key('Enter');
  assert.ok(await v.waitFor('Title:  The Moth Choir'), 'the pager');
  assert.ok(await v.waitFor('Read:   0%'));

  // The indicator is column 80 of rows 1 and 2, its block on row 1 until
  // the article's end; the pointer reaches row 2 at the highest.
  const indicator = async () => (await v.cell(80, 1)).ch + (await v.cell(80, 2)).ch;
  const percent = async () => Number((await v.row(3)).match(/Read: +(\d+)%/)[1]);
  const top = await v.rows();
  assert.equal(await indicator(), BLOCK + ' ');

  // A click below the block is a page down, as PgDn is.
  await v.key('PageDown');
  assert.ok(await v.waitFor('Read:   0%', false));
  const paged = await v.rows();
  await v.key('Home');
  assert.ok(await v.waitFor('Read:   0%'));
  await v.click(80, 2);
  assert.ok(await until(async () => (await v.rows()).join('\n') === paged.join('\n')), 'the click paged down');
  assert.ok(await v.settled());
  assert.deepEqual(await v.rows(), paged, 'one page for one click');

  // Held there, the press pages on to the end, and the block comes down.
  await v.key('Home');
  assert.ok(await v.waitFor('Read:   0%'));
  await v.pointAt(80, 2);
  await v.page.mouse.down();
  const seen = [0];
  assert.ok(await until(async () => {
    const p = await percent();
    if (p !== seen.at(-1)) seen.push(p);
    return p === 100;
  }), `paged to the end: ${seen}`);
  assert.ok(seen.length >= 5, `page after page: ${seen}`);
  assert.deepEqual(seen, [...seen].sort((a, b) => a - b), `ever further: ${seen}`);
  assert.equal(await indicator(), ' ' + BLOCK, 'the block on row 2');

  // Still held, the press is on the block now: a drag. Up, the pointer
  // stays on row 2, and so does the block. The press turns into a drag at
  // the next repeat (every 67 ms), which the screen does not show: a few
  // repeats' time for it.
  await sleep(300);
  const end = await v.rows();
  await v.pointAt(80, 1);
  assert.ok(await v.settled(), 'the drag waits for input');
  assert.deepEqual(await v.rows(), end, 'nothing moves during the drag');
  await v.shot('indicator-drag');
  // The keyboard is read all the while: Home goes to the top at once.
  await v.key('Home');
  assert.ok(await until(async () => (await v.row(5)) === top[4]), 'Home during the drag');

  // Dragged down off the indicator the drag ends, and the arrow below the
  // indicator, held, scrolls line by line.
  await v.pointAt(80, 3);
  assert.ok(await until(async () => (await v.row(5)) === top[5]), 'one line down');
  assert.ok(await until(async () => (await percent()) > 0), 'the held arrow scrolls on');

  // The release ends it: the page stays where it is.
  await v.page.mouse.up();
  assert.ok(await v.settled(), 'no scrolling after the release');
  assert.ok((await percent()) < 100);
  assert.equal(await indicator(), BLOCK + ' ');
  assert.deepEqual(v.errors, []);
});

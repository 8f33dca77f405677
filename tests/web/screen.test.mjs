// The screen under a changing window and a held mouse button: the page
// keeps the program's 80 by 25 or 50 cells on one 4:3 screen, the same size
// in both modes, as a VGA monitor shows them, filling the window as it
// shrinks and grows; block glyphs join without seams; and the pager's
// scroll indicator, pressed and dragged with the mouse over the cells it is
// drawn in. Screenshots of the resized screens go to the build tree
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

test('a run of block glyphs is one colour from edge to edge, without seams', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'));
  // A row of full blocks and one of upper halves straight onto the page's
  // screen, at a size whose cells are not whole pixels.
  await v.page.setViewport({ width: 1013, height: 777 });
  await sleep(300);
  const seams = await v.page.evaluate(async () => {
    await new Promise(r => quillmoor.term.write('\x1b[12;1H\x1b[38;2;255;85;85m' + '\u2588'.repeat(80) +
      '\x1b[13;1H\x1b[38;2;85;255;255;48;2;0;0;170m' + '\u2580'.repeat(80), r));
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
    const c = document.getElementById('screen'), g = c.getContext('2d');
    const rowH = c.height / quillmoor.term.rows;
    const line = y => Array.from(g.getImageData(0, Math.floor(y), c.width, 1).data).join(',')
      .match(/\d+,\d+,\d+,\d+/g);
    const odd = (px, want) => px.filter(p => p !== want).length;
    return {
      full: odd(line(11.5 * rowH), '255,85,85,255'),
      upper: odd(line(12.25 * rowH), '85,255,255,255'),
      lower: odd(line(12.75 * rowH), '0,0,170,255'),
    };
  });
  assert.deepEqual(seams, { full: 0, upper: 0, lower: 0 });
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

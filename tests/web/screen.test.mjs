// The screen under a changing window and a held mouse button: xterm.js
// keeps the program's 80 by 25 or 50 cells as the window shrinks and grows,
// its font scaled to fill the window; and the pager's scroll indicator,
// pressed and dragged with the mouse over the cells it is drawn in.
// Screenshots of the resized screens go to the build tree (web-shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, sleep, until } from './harness.mjs';

const BLOCK = '\u2588';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The terminal's size in cells, its element's box and the window's size.
function geometry(v) {
  return v.page.evaluate(() => {
    const t = quillmoor.term, r = document.querySelector('.xterm').getBoundingClientRect();
    return { cols: t.cols, rows: t.rows, font: t.options.fontSize, x: r.x, y: r.y, w: r.width, h: r.height,
      width: innerWidth, height: innerHeight };
  });
}

// Smaller, then larger than the window the page opened in.
const WINDOWS = [[1280, 800], [640, 400], [1600, 1000]];

// Each window in turn: the same cells and text, the whole screen inside the
// window and centred in it, filling it but for a step of the font.
async function refits(v, rows, where) {
  const text = await v.text();
  const fonts = [];
  for (const [width, height] of WINDOWS) {
    const size = `${where} at ${width}x${height}`;
    await v.page.setViewport({ width, height });
    // The page refits on the window's resize event, a frame or so later.
    await v.waitUntil((w, h) => {
      const r = document.querySelector('.xterm').getBoundingClientRect();
      return innerWidth === w && innerHeight === h && r.right <= w && r.bottom <= h &&
        Math.max(r.width / w, r.height / h) >= 0.9;
    }, 5000, width, height);
    const g = await geometry(v);
    assert.deepEqual([g.cols, g.rows], [80, rows], `${size}: the cells`);
    assert.deepEqual([g.width, g.height], [width, height], `${size}: the window`);
    const at = `${size}: ${JSON.stringify(g)}`;
    assert.ok(g.x >= 0 && g.y >= 0 && g.x + g.w <= width && g.y + g.h <= height, `${at}: inside the window`);
    assert.ok(Math.max(g.w / width, g.h / height) >= 0.9, `${at}: filling the window`);
    assert.ok(Math.abs(g.x - (width - g.w) / 2) <= 1 && Math.abs(g.y - (height - g.h) / 2) <= 1,
      `${at}: centred`);
    assert.equal(await v.text(), text, `${size}: the text`);
    fonts.push(g.font);
    await v.shot(`resize-${where}-${width}x${height}`);
  }
  assert.ok(fonts[1] < fonts[0] && fonts[0] < fonts[2], `${where}: the font follows the window: ${fonts}`);
}

test('the screen refits the window as it shrinks and grows, at 80x25 and 80x50', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  await refits(v, 25, 'launcher');
  // Section 1's menus, an 80x50 mode, entered in the large window.
  await v.key('1');
  assert.ok(await v.waitFor('Editorial: The Lamps of Issue Six'), 'the menus of section 1');
  assert.ok(await v.settled(), "the menu's opening drawn to its end");
  await refits(v, 50, 'menu');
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

// A whole visit in the browser, as a reader makes it: the banner and its
// question, the launcher, a poems section and back, then section 1 with an
// article paged by keys and by a click, an ANSI piece, a picture, and the
// way out to the farewell. Screenshots of the main screens go to the build
// tree (web-shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, until, LAUNCHER_ROW, contents } from './harness.mjs';

const FAREWELL = "Thanks for checking out QMR#6 \u25A0 Peace out mutha'fuckers!";
const GREY = '#aaaaaa', BLACK = '#000000';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

test('a visit from the banner to the farewell', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'), 'the banner');

  // The banner and question, cell for cell: standard output writes in the
  // colours of the prompt, light grey on black, on an 80x25 screen.
  const banner = ['\u25A0\u2219\u00B7 Quillmoor Magazine', '\u25A0\u2219\u00B7 Issue Six', '',
    'Do you have a soundblaster or compatible card?', '        Y \u00B7 Yes',
    '        N \u00B7 No', '        A \u00B7 Abort', '', 'Choice:'];
  const rows = await v.rows();
  assert.equal(rows.length, 25);
  assert.deepEqual(rows, [...banner, ...Array(16).fill('')]);
  for (const r of [1, 4, 9]) {
    for (const [x, c] of (await v.cells(r)).entries()) {
      assert.deepEqual([c.fg, c.bg], [GREY, BLACK], `row ${r} column ${x + 1} (${c.ch})`);
    }
  }
  await v.shot('banner');

  await v.key('n');
  assert.ok(await v.waitFor('Sound Blaster NOT being used.'));
  assert.ok(await v.waitFor(LAUNCHER_ROW), 'the launcher');
  await v.shot('launcher');

  // Section 7 and back.
  await v.key('7');
  assert.ok(await v.waitFor(LAUNCHER_ROW, false), "section 7's own screen");
  assert.equal((await v.page.evaluate(() => quillmoor.spawns.at(-1).name)), contents().sections[6].program);
  assert.ok(await v.settled(), "section 7's menus drawn");
  await v.key('Escape');
  assert.ok(await v.waitFor(LAUNCHER_ROW), 'back in the launcher');

  // Section 1: its menus, then an article.
  await v.key('1');
  assert.ok(await v.waitFor('VGA Artwork'), 'the menus of section 1');
  assert.equal((await v.rows()).length, 50, 'the menus are an 80x50 screen');
  assert.ok(await v.waitFor('Editorial: The Lamps of Issue Six'), 'the first menu open');
  await v.shot('menu');
  for (let i = 0; i < 3; i++) await v.key('ArrowRight');
  assert.ok(await v.waitFor('Glass Harbour'), 'the Stories menu');
  await v.key('Enter');
  assert.ok(await v.waitFor('Read:   0%'), 'the pager');
  assert.equal((await v.rows()).length, 25, 'the pager is an 80x25 screen');
  const first = await v.row(5);
  await v.key('PageDown');
  assert.ok(await v.waitFor('Read:   0%', false));
  assert.notEqual(await v.row(5), first);
  await v.key('Home');
  assert.ok(await v.waitFor('Read:   0%'));
  assert.equal(await v.row(5), first);
  // A click on DOWN scrolls on (a line for as long as the button is held).
  const down = await v.find('DOWN');
  assert.ok(down, 'the DOWN button');
  await v.click(down[0] + 1, down[1]);
  assert.ok(await v.waitUntil(s => quillmoor.term.buffer.active.getLine(4).translateToString(true) !== s,
    5000, first), 'the click on DOWN scrolled');
  await v.shot('article');
  await v.key('End');
  assert.ok(await v.waitFor('Read: 100%'), 'End: the last page');
  // The right button leaves the article.
  await v.click(40, 12, 'right');
  assert.ok(await v.waitFor('Glass Harbour'), 'back in the menu');
  // Ctrl+L leaves it too.
  await v.key('Enter');
  assert.ok(await v.waitFor('Read:   0%'));
  await v.page.keyboard.down('Control');
  await v.key('l');
  await v.page.keyboard.up('Control');
  assert.ok(await v.waitFor('Glass Harbour'), 'back in the menu after Ctrl+L');

  // An ANSI piece, streamed up to its prompt.
  await v.key('ArrowLeft');
  await v.key('ArrowLeft');
  assert.ok(await v.waitFor('by Cinder '), 'the Logos menu');
  await v.key('Enter');
  assert.ok(await v.waitFor('PRESS A KEY', true, 30000), 'the piece to its prompt');
  await v.shot('piece');
  await v.key('x');
  assert.ok(await v.waitFor('by Cinder '), 'back from the piece');

  // A picture, opened with a click whose release comes once the picture
  // shows, so the viewer has it: the canvas holds the GIF's own pixels,
  // shown 4:3.
  await v.key('ArrowLeft');
  await v.key('ArrowLeft');
  const inBox = async () => {
    const rows = await v.rows();
    const y = rows.findIndex(r => r.includes('\u258c') && r.includes('by Ordinal [QM]'));
    return y < 0 ? null : [rows[y].indexOf('by Ordinal [QM]') + 1, y + 1];
  };
  assert.ok(await until(async () => (await inBox()) !== null), 'the VGA Artwork menu');
  await v.pointAt(...(await inBox()));
  await v.page.mouse.down();
  assert.ok(await v.waitUntil(() => !document.getElementById('picture').hidden), 'the picture');
  await v.page.mouse.up();
  assert.ok(await v.settled(), 'the viewer has the release');
  const spawn = await v.page.evaluate(() => quillmoor.spawns.at(-1));
  assert.equal(spawn.name, 'QMR0.DAT');
  const file = spawn.args.at(-1);
  const check = await v.page.evaluate(async name => {
    const canvas = document.getElementById('picture');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    // The browser's own GIF decoder is the reference.
    const bitmap = await createImageBitmap(new Blob([quillmoor.issue.files.get(name)], { type: 'image/gif' }));
    const ref = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    ref.drawImage(bitmap, 0, 0);
    const want = ref.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let differ = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== shown[i] || want[i + 1] !== shown[i + 1] || want[i + 2] !== shown[i + 2]) differ++;
    }
    const box = canvas.getBoundingClientRect();
    return { w: canvas.width, h: canvas.height, gw: bitmap.width, gh: bitmap.height, differ,
      ratio: box.width / box.height, rendering: getComputedStyle(canvas).imageRendering };
  }, file);
  assert.deepEqual([check.w, check.h], [check.gw, check.gh], 'the picture at its own size');
  assert.equal(check.differ, 0, 'pixels that differ from the GIF');
  assert.ok(Math.abs(check.ratio - 4 / 3) < 0.01, `shown 4:3, not ${check.ratio}`);
  assert.equal(check.rendering, 'pixelated');
  await v.shot('picture');
  await v.key('x');
  assert.ok(await v.waitUntil(() => document.getElementById('picture').hidden), 'the picture closes');
  assert.ok(await v.waitFor('VGA Artwork'), 'the menus again');
  assert.ok(await v.settled(), 'the reader waits for a key');
  assert.ok(await v.page.evaluate(() => document.getElementById('picture').hidden), 'the picture stays closed');

  // Out: Esc to the launcher, Esc to the closing screen, a key, the farewell.
  await v.key('Escape');
  assert.ok(await v.waitFor(LAUNCHER_ROW));
  const pictures = await v.page.evaluate(() => quillmoor.spawns.filter(s => s.name === 'QMR0.DAT').length);
  assert.equal(pictures, 1, 'the picture opened by a click ran once');
  await v.key('Escape');
  assert.ok(await v.waitFor(LAUNCHER_ROW, false));
  assert.ok(await v.waitFor('press'), 'the closing screen');
  await v.key('x');
  assert.ok(await v.waitFor(FAREWELL), 'the farewell');
  assert.ok(await v.waitUntil(() => quillmoor.state === 'ended'));
  assert.equal(await v.page.evaluate(() => quillmoor.exitCode), 0);
  const after = await v.rows();
  assert.equal(after[0], FAREWELL);
  assert.ok(after.slice(1).every(r => r.trim() === ''), 'a clean screen below the farewell');
  assert.ok(await v.waitUntil(() => !document.getElementById('notice').hidden), 'the page says the visit ended');
  const notice = await v.page.$eval('#notice', e => e.innerText);
  assert.match(notice, /visit has ended/);
  assert.match(notice, /Start again/);
  assert.deepEqual(v.errors, []);
});

// What a reader who does not look at the screen meets: the accessibility
// tree holds the screen's words and never a block, box or shade glyph; the
// launcher's sections and a menu's items are lists with the highlighted one
// selected, and the tree changes when it moves; an article's lines are text
// in reading order; the keys are told on the page. And what a reader takes
// away: "Copy the text" copies the whole article, every line of it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, LAUNCHER_ROW } from './harness.mjs';

const GLYPH = /[\u2500-\u259f\u25a0-\u25ff]/u;

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The selected option of the tree's list, once the layer has caught up.
async function selected(v, want) {
  let last = null;
  const ok = await v.waitUntil(w => {
    const o = document.querySelector('#access [role=option][aria-selected=true]');
    return o && (!w || o.textContent.includes(w));
  }, 5000, want);
  last = await v.page.evaluate(() => document.querySelector('#access [role=option][aria-selected=true]')?.textContent);
  assert.ok(ok, `selected ${want}, not ${last}`);
  return last;
}

test('the tree at the launcher, a menu and a poem: words, the selection, its moves', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  assert.equal(await selected(v, 'Art & Stories'), 'Art & Stories by Ordinal [QM]');
  let heard = await v.heard();
  assert.doesNotMatch(heard, GLYPH, 'no drawing glyph at the launcher');
  assert.match(heard, /Sections/);
  await v.key('ArrowDown');
  await selected(v, 'City Nights');
  const moved = await v.heard();
  assert.notEqual(moved, heard, 'the tree changes when the highlight moves');
  assert.equal(await v.page.$eval('#say', e => e.textContent), 'City Nights by Kestrel [Ashfall], 2 of 7', 'announced');

  // A poems section: the menu's name, its items, the highlighted one.
  await v.key('Enter');
  assert.ok(await v.waitFor('Poems\u00b71'));
  assert.ok(await v.settled());
  assert.ok(await v.waitUntil(() => document.querySelector('#access h2')?.textContent === 'City Nights: Poems 1'),
    "the section's name and its menu's");
  const first = await selected(v);
  heard = await v.heard();
  assert.doesNotMatch(heard, GLYPH, 'no drawing glyph in the menu');
  await v.key('ArrowDown');
  assert.ok(await v.waitUntil(f => document.querySelector('#access [role=option][aria-selected=true]')?.textContent !== f,
    5000, first), 'the selection follows Down');
  const second = await selected(v);
  assert.match(await v.page.$eval('#say', e => e.textContent), /, 2 of \d+$/);

  // The poem: its title and lines, in the order they are read.
  await v.key('Enter');
  assert.ok(await v.waitFor('Read:'));
  assert.ok(await v.settled());
  assert.ok(await v.waitUntil(() => document.querySelector('#access [role=document]')));
  heard = await v.heard();
  assert.doesNotMatch(heard, GLYPH, 'no drawing glyph in the poem');
  const rows = await v.rows();
  const lines = rows.slice(4, 21).map(r => r.trim()).filter(Boolean);
  const said = await v.page.$$eval('#access [role=document] p', ps => ps.map(p => p.textContent));
  assert.deepEqual(said, lines, "the page's lines, in order");
  assert.match(heard, new RegExp(second.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')), 'the title');

  // The whole poem to the clipboard, not only the page on the screen.
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-write']).catch(() => {});
  await v.page.evaluate(() => {
    window.copied = null;
    navigator.clipboard.writeText = async t => { window.copied = t; };
  });
  await v.page.click('#copy');
  assert.ok(await v.waitUntil(() => window.copied !== null));
  const text = await v.page.evaluate(() => window.copied);
  assert.ok(text.split('\n')[0] === second || second.startsWith(text.split('\n')[0]), `the title first: ${text.slice(0, 60)}`);
  for (const l of lines) assert.ok(text.includes(l), `the line ${l}`);
  await v.key('End');
  assert.ok(await v.waitFor('Read: 100%'));
  const last = (await v.rows()).slice(4, 21).map(r => r.trimEnd()).filter(r => r.trim()).at(-1);
  assert.ok(text.includes(last), 'the last line too');

  // The keys, told on the page.
  await v.page.click('#keys-help');
  assert.ok(await v.waitUntil(() => document.getElementById('help').open));
  assert.match(await v.heard(), /How to read it/);
  await v.key('Escape');
  assert.ok(await v.waitUntil(() => !document.getElementById('help').open), 'Esc closes the help');
  assert.ok(await v.waitFor('Read: 100%'), 'and stays with the page');
  assert.deepEqual(v.errors, []);
});

test('a picture is named by its title and artist', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  await v.key('1');
  assert.ok(await v.waitFor('VGA Artwork'));
  await v.key('ArrowLeft');
  assert.ok(await v.waitFor('by Ordinal [QM]'));
  assert.ok(await v.settled());
  await v.key('Enter');
  assert.ok(await v.waitUntil(() => !document.getElementById('picture').hidden));
  assert.ok(await v.waitUntil(() => document.getElementById('picture').getAttribute('aria-label') !== 'Picture'));
  assert.equal(await v.page.$eval('#picture', e => e.getAttribute('aria-label')), 'Terrace at Three, by Ordinal');
  assert.match(await v.heard(), /Terrace at Three, by Ordinal/);
  await v.key('x');
  assert.ok(await v.waitUntil(() => document.getElementById('picture').hidden));
  assert.deepEqual(v.errors, []);
});

test('Ctrl+C with the screen text selected copies it and types nothing', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  // A drag over the launcher's first row selects its text.
  const at = await v.find(LAUNCHER_ROW);
  const [x0, y] = await v.point(at[0], at[1]), [x1] = await v.point(at[0] + 12, at[1]);
  await v.page.mouse.move(x0 - 2, y);
  await v.page.mouse.down();
  await v.page.mouse.move(x1 + 4, y, { steps: 5 });
  await v.page.mouse.up();
  assert.equal(await v.page.evaluate(() => String(getSelection()).trim()), 'Art & Stories');
  const pushed = () => v.page.evaluate(() => quillmoor.input.queue.pushed);
  const before = await pushed();
  await v.page.keyboard.down('Control');
  await v.key('c');
  await v.page.keyboard.up('Control');
  assert.equal(await pushed(), before, 'Ctrl+C went to the clipboard, not to the program');
  // With nothing selected it is the program's byte, as on DOS.
  await v.page.evaluate(() => getSelection().removeAllRanges());
  await v.page.keyboard.down('Control');
  await v.key('c');
  await v.page.keyboard.up('Control');
  assert.equal(await pushed(), before + 1);
  assert.deepEqual(v.errors, []);
});

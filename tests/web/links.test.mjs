// The page's address tells where the reader is, Back and Forward move
// within the magazine, and a link a friend sends opens at its item (the
// banner and the question are passed for the reader, the song held until
// asked for).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, contents, LAUNCHER_ROW } from './harness.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const hash = v => v.page.evaluate(() => location.hash);
const hashIs = (v, want) => v.waitUntil(w => location.hash === w, 10000, want);

test('the address follows the reader, and Back and Forward move within the magazine', async () => {
  const v = await Visit.open(browser, server.url);
  const start = await v.page.evaluate(() => history.length);
  assert.ok(await v.toLauncher());
  await v.key('2');
  assert.ok(await hashIs(v, '#2/1/1'), `a section: ${await hash(v)}`);
  await v.key('ArrowRight');
  assert.ok(await hashIs(v, '#2/2/1'), 'its second menu: the same entry');
  await v.key('ArrowDown');
  await v.key('ArrowDown');
  assert.ok(await hashIs(v, '#2/2/3'));
  await v.key('Enter');
  assert.ok(await v.waitFor('Read:'));
  assert.ok(await hashIs(v, '#2/2/3/open'), 'the item');
  assert.equal(await v.page.evaluate(() => history.length), start + 2, 'one entry for the section, one for the item');

  await v.page.goBack();
  assert.ok(await v.waitFor('Poems\u00b72'), 'Back: the menu');
  assert.ok(await hashIs(v, '#2/2/3'));
  const item = contents().sections[1].menus[1].items[2].text;
  assert.ok(await v.waitUntil(t => quillmoor.where().item === 3 && quillmoor.where().view === 'menu', 5000, item));
  await v.page.goForward();
  assert.ok(await v.waitFor('Read:'), 'Forward: the item again');
  assert.equal(await v.page.evaluate(() => quillmoor.where().item), 3);
  await v.page.goBack();
  assert.ok(await hashIs(v, '#2/2/3'));
  await v.page.goBack();
  assert.ok(await v.waitFor(LAUNCHER_ROW), 'Back again: the launcher');
  assert.ok(await hashIs(v, ''));
  // Leaving by the magazine's own keys walks the entries back too.
  await v.key('3');
  assert.ok(await hashIs(v, '#3/1/1'));
  await v.key('Enter');
  assert.ok(await hashIs(v, '#3/1/1/open'));
  await v.key('Escape');
  assert.ok(await hashIs(v, '#3/1/1'), 'Esc: the menu');
  await v.key('Escape');
  assert.ok(await hashIs(v, ''), 'Esc: the launcher');
  assert.equal(await v.page.evaluate(() => history.length), start + 2, 'no entry piled on');
  assert.deepEqual(v.errors, []);
});

// A screen that changes colour every tenth of a second, and no word, still
// rests: the address and the screen reader's words follow a piece at its
// flashing prompt.
test('the address and the words follow a piece at its flashing prompt', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toPiece());
  assert.ok(await hashIs(v, '#1/2/1/open'), `the piece: ${await hash(v)}`);
  assert.ok(await v.waitUntil(() => document.getElementById('access').textContent.includes('by Cinder')),
    'the words name the piece');
  assert.deepEqual(v.errors, []);
});

test('a link to a poem opens that poem; Back returns to its menu, then the launcher', async () => {
  const poem = contents().sections[3].menus[2].items[4];
  const v = await Visit.open(browser, server.url + '#4/3/5/open');
  assert.ok(await v.waitFor(`Title:  ${poem.title}`, true, 20000), 'the poem');
  assert.ok(await v.waitUntil(() => document.getElementById('cover').hidden), 'the cover lifted');
  assert.equal(await hash(v), '#4/3/5/open');
  assert.equal(await v.page.evaluate(() => quillmoor.song.held), true, 'the song waits until asked for');
  assert.equal(await v.page.evaluate(() => quillmoor.song.player), null, 'and nothing of it is loaded');
  assert.ok(await v.waitUntil(() => !document.getElementById('sound').hidden), 'a control asks for it');
  await v.page.goBack();
  assert.ok(await v.waitFor('Poems\u00b73'), 'Back: its menu');
  assert.ok(await hashIs(v, '#4/3/5'));
  assert.ok(await v.waitUntil(() => quillmoor.where().view === 'menu' && quillmoor.where().item === 5));
  await v.page.goBack();
  assert.ok(await v.waitFor(LAUNCHER_ROW), 'Back: the launcher');
  assert.deepEqual(v.errors, []);
});

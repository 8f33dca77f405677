// Loading: the banner comes as soon as the opener's module is in, with the
// issue's files still on their way; a program waits for the files it reads
// (and its module), showing their progress, and then has them whole.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, LAUNCHER_ROW } from './harness.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

test('the banner before the files; a section waits for its own, with its progress', async () => {
  // Section 2's texts and module are slow to come.
  server.delays.set('/issue/QMR8.DAT', 3000);
  server.delays.set('/QMR2.DAT.wasm', 3000);
  const v = await Visit.open(browser, server.url);
  const requested = [];
  v.page.on('request', r => requested.push(new URL(r.url()).pathname));
  assert.ok(await v.waitFor('Choice:'), 'the banner');
  assert.equal(await v.page.evaluate(() => quillmoor.issue.files.has('QMR8.DAT')), false,
    'shown with the slow file still on its way');
  assert.ok(await v.toLauncher());
  await v.key('2');
  assert.ok(await v.waitUntil(() => /^Loading the section "City Nights"/.test(document.getElementById('progress').textContent)),
    'the wait shows its progress');
  assert.ok((await v.text()).includes(LAUNCHER_ROW), 'the launcher stays meanwhile');
  assert.ok(await v.waitFor('Poems\u00b71', true, 15000), 'the section, once its files are in');
  assert.equal(await v.page.$eval('#progress', e => e.textContent), '', 'the progress gone');
  assert.ok(await v.settled());
  await v.key('Enter');
  assert.ok(await v.waitFor('Read:'), 'its texts whole: a poem opens');
  assert.ok(!requested.includes('/issue/QMR8.DAT') || requested.filter(p => p === '/issue/QMR8.DAT').length === 1,
    'each file fetched once');
  server.delays.clear();
  assert.deepEqual(v.errors, []);
});

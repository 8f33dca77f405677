// Offline and installable: after a first visit the service worker holds the
// whole edition, so a second visit with the server gone works, a reload and
// a section never opened before included; the page can be installed, with
// an icon drawn from the art; a new build's worker drops the old
// build's cache.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, Visit, LAUNCHER_ROW, WEB } from './harness.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

test('a second visit with the network off, reload included', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.toLauncher());
  assert.ok(await v.waitUntil(() => quillmoor.offline === true, 60000), 'the whole edition kept');
  const manifest = await v.page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const icon = new Image();
    icon.src = m.icons.at(-1).src;
    await icon.decode();
    return { name: m.name, display: m.display, icon: [icon.naturalWidth, icon.naturalHeight] };
  });
  assert.deepEqual(manifest, { name: 'Quillmoor Magazine, Issue Six', display: 'standalone', icon: [512, 512] });

  await server.close();
  await v.page.reload({ waitUntil: 'load' });
  assert.ok(await v.waitFor('Choice:'), 'the banner, offline');
  assert.ok(await v.toLauncher());
  // A section this visit never opened, and one of its poems.
  await v.key('5');
  assert.ok(await v.waitFor(LAUNCHER_ROW, false));
  assert.ok(await v.waitFor('Poems\u00b71'), 'its menus');
  assert.ok(await v.settled());
  await v.key('Enter');
  assert.ok(await v.waitFor('Read:'), 'a poem');
  assert.ok(await v.page.evaluate(() => document.getElementById('notice').hidden), 'no notice');
  assert.deepEqual(v.errors, []);
  await v.page.close();
});

test("a new build's worker replaces the old edition's cache", async () => {
  const local = await serve();
  try {
    const v = await Visit.open(browser, local.url);
    assert.ok(await v.waitFor('Choice:'));
    // The old edition whole first: its worker has nothing left to do.
    assert.ok(await v.waitUntil(() => quillmoor.offline === true, 60000));
    const [old] = await v.page.evaluate(() => caches.keys());
    assert.match(old, /^quillmoor-[0-9a-f]{16}$/);
    // The next build: the same worker with another version.
    const sw = readFileSync(join(WEB, 'sw.js'), 'utf8');
    local.overrides.set('/sw.js', Buffer.from(sw.replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "0000000000000000"')));
    await v.page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    assert.ok(await v.waitUntil(o => caches.keys().then(k => !k.includes(o)), 30000, old), 'the old cache gone');
    await v.page.reload({ waitUntil: 'load' });
    assert.ok(await v.waitFor('Choice:'));
    assert.ok(await v.waitUntil(async () => (await caches.keys()).join() === 'quillmoor-0000000000000000'),
      "the new build's cache in its place");
    await v.page.close();
  } finally {
    await local.close();
  }
});

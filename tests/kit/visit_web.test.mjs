// An issue built by the kit, visited in its web edition as a reader would:
// the banner, the launcher, each section by its digit with one item of every
// kind it has (an article, a piece to its prompt, a picture on the canvas),
// and out to the farewell; the page names this issue, never Issue Six. What
// to expect comes from the build's contents.json (QM_KIT_CONTENTS), written
// from the manifest; screenshots go beside the web edition
// (web-shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { serve, launch, Visit, sleep } from '../web/harness.mjs';

const contents = JSON.parse(readFileSync(process.env.QM_KIT_CONTENTS, 'utf8'));
const title = contents.banner.join(', ');

// Every name the page gives itself, and all of its words (the help
// included), as a reader and a screen reader meet them.
const names = page => page.evaluate(async () => ({
  tab: document.title,
  screen: document.getElementById('stage').getAttribute('aria-label'),
  app: (await (await fetch(document.querySelector('link[rel=manifest]').href)).json()).name,
  help: document.getElementById('help').textContent,
  words: [document.body.textContent, ...[...document.querySelectorAll('[aria-label]')].map(e => e.getAttribute('aria-label'))]
    .join('\n'),
}));

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

test('a visit to every section of the issue', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'), 'the banner');
  const named = await names(v.page);
  assert.deepEqual([named.tab, named.screen, named.app], [title, title, title]);
  assert.doesNotMatch(named.words, /Quillmoor|Issue Six/);
  // The help's digit keys are the issue's own, to its last.
  const said = named.help.match(/opens the section, (.+?) directly/)[1].match(/\d/g);
  const digits = contents.sections.map(s => s.digit);
  assert.ok(said.every(d => digits.includes(d)) && said.at(-1) === digits.at(-1), said.join());
  for (const line of contents.banner) assert.ok(await v.waitFor(line), line);
  await v.key('n');
  const rows = contents.sections.map(s => s.row.trimEnd());
  for (const row of rows) assert.ok(await v.waitFor(row), `the launcher row ${row}`);
  await v.shot('kit-launcher');

  for (const section of contents.sections) {
    await v.key(section.digit);
    for (const m of section.menus) assert.ok(await v.waitFor(m.heading), `the heading ${m.heading}`);
    const seen = new Set();
    for (const [n, menu] of section.menus.entries()) {
      assert.ok(await v.waitFor(menu.items[0].text), `menu ${menu.heading} open`);
      for (const [i, item] of menu.items.entries()) {
        if (seen.has(item.kind)) continue;
        seen.add(item.kind);
        for (let k = 0; k < i; k++) await v.key('ArrowDown');
        await sleep(300);
        await v.key('Enter');
        if (item.kind === 'article') {
          assert.ok(await v.waitFor('Read:'), 'the pager');
          assert.ok(await v.waitFor(item.title), `the title ${item.title}`);
          await v.shot(`kit-article-${section.digit}`);
          await v.key('Escape');
        } else if (item.kind === 'ansi') {
          assert.ok(await v.waitFor('PRESS A KEY', true, 30000), 'the piece to its prompt');
          await v.shot(`kit-piece-${section.digit}`);
          await v.key('x');
        } else {
          assert.ok(await v.waitUntil(() => !document.getElementById('picture').hidden), 'the picture');
          const spawn = await v.page.evaluate(() => quillmoor.spawns.at(-1));
          assert.equal(spawn.args.at(-1), item.file);
          await v.shot(`kit-picture-${section.digit}`);
          await v.key('x');
          assert.ok(await v.waitUntil(() => document.getElementById('picture').hidden), 'closed');
        }
        assert.ok(await v.waitFor(menu.heading), 'back in the menus');
        assert.ok(await v.waitFor(item.text), 'the item again');
        for (let k = 0; k < i; k++) await v.key('ArrowUp');
      }
      if (n + 1 < section.menus.length) await v.key('ArrowRight');
    }
    await v.key('Escape');
    assert.ok(await v.waitFor(rows[0]), 'back in the launcher');
  }

  await v.key('Escape');
  assert.ok(await v.waitFor(rows[0], false), 'the closing screen');
  await sleep(300);
  await v.key('x');
  assert.ok(await v.waitFor(contents.farewell), 'the farewell');
  assert.ok(await v.waitUntil(() => quillmoor.state === 'ended'));
  assert.equal(await v.page.evaluate(() => quillmoor.exitCode), 0);
  assert.ok(await v.waitUntil(() => !document.getElementById('notice').hidden), 'the end of the visit');
  assert.equal(await v.page.evaluate(() => document.getElementById('notice-text').textContent),
    `The visit has ended. Thanks for reading ${title}.`);
  assert.deepEqual(v.errors, []);
});

// The mouse is a program's only once it calls the mouse driver: the opener
// never does, so its screens get no reports (a click there is the key the
// place gives it), and a section does from its start. The right button the
// program takes opens no browser menu; where the program reads no mouse, or
// over selected text, the browser's menu comes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, sleep, LAUNCHER_ROW } from './harness.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const reporting = v => v.page.evaluate(() => quillmoor.screen.modes.mouse);
const pushed = v => v.page.evaluate(() => quillmoor.input.queue.pushed);

test('reports only to a program that calls the driver; clicks on the launcher still work', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'));
  assert.equal(await reporting(v), false, 'the question');
  assert.ok(await v.toLauncher());
  assert.ok(await v.settled());
  assert.equal(await reporting(v), false, 'the launcher');
  const before = await pushed(v);
  for (const [col, row] of [[10, 5], [40, 12], [70, 20]]) await v.pointAt(col, row);
  await sleep(100);
  assert.equal(await pushed(v), before, 'the pointer moved over the launcher sends nothing');

  const row = await v.find('City Nights');
  await v.click(row[0] + 2, row[1]);
  assert.ok(await v.waitFor(LAUNCHER_ROW, false), 'a click on a row opens its section');
  assert.ok(await v.waitUntil(() => quillmoor.screen.modes.mouse === true), 'the section asks for the mouse');
  await v.key('Escape');
  assert.ok(await v.waitFor(LAUNCHER_ROW));
  assert.ok(await v.settled());
  assert.equal(await reporting(v), false, 'the launcher again');
  assert.deepEqual(v.errors, []);
});

test("the right button: the program's where it takes it, else the browser's menu", async () => {
  const v = await Visit.open(browser, server.url);
  await v.page.evaluate(() => {
    window.menus = [];
    addEventListener('contextmenu', e => menus.push(e.defaultPrevented));
  });
  const menu = () => v.page.evaluate(() => menus.splice(0));
  const toArticle = async () => {
    await v.key('Enter');
    assert.ok(await v.waitFor('Read:   0%'), 'the pager');
    assert.ok(await v.settled());
  };
  assert.ok(await v.toLauncher());
  assert.ok(await v.settled());

  const cases = [
    {
      name: 'the launcher, which reads no mouse',
      at: async () => [40, 12],
      menu: true, after: LAUNCHER_ROW,
    },
    {
      name: 'an article',
      setup: async () => { await v.key('1'); assert.ok(await v.waitFor('Editorial')); assert.ok(await v.settled()); await toArticle(); },
      at: async () => [40, 12],
      menu: false, after: 'VGA Artwork',
    },
    {
      name: 'selected text in an article',
      setup: toArticle,
      at: async () => {
        const [col, row] = await v.find('Title:');
        // The text layer holds the row once the screen is drawn.
        assert.ok(await v.waitUntil(r => document.getElementById('text').children[r - 1].textContent.includes('Title:'),
          5000, row));
        await v.page.evaluate(r => {
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('text').children[r - 1]);
          getSelection().removeAllRanges();
          getSelection().addRange(range);
        }, row);
        return [col + 2, row];
      },
      menu: true, after: 'Read:   0%',
    },
  ];
  for (const c of cases) {
    await c.setup?.();
    const at = await c.at();
    await menu();
    await v.click(...at, 'right');
    await sleep(600);
    assert.ok(await v.settled(), c.name);
    assert.deepEqual(await menu(), [!c.menu], `${c.name}: the browser's menu ${c.menu ? 'comes' : 'does not come'}`);
    assert.ok((await v.text()).includes(c.after), `${c.name}: the screen shows ${c.after}`);
  }
  assert.deepEqual(v.errors, []);
});

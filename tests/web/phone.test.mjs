// A whole visit on a phone, by touch alone (no key event at all): the page
// is as wide as the phone, the keys the programs need are on a strip under
// the screen (beside it in landscape), and every step of a visit is a tap
// or a swipe. Screenshots of each step go to the build tree (web-shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, sleep, until, LAUNCHER_ROW } from './harness.mjs';

const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
};

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The page's boxes: the screen, the strip, and how wide the page lays out.
function boxes(v) {
  return v.page.evaluate(() => {
    const box = id => { const r = document.getElementById(id).getBoundingClientRect(); return { x: r.x, y: r.y, r: r.right, b: r.bottom }; };
    return { screen: box('screen'), strip: box('strip'), width: innerWidth, scroll: document.documentElement.scrollWidth,
      stripShown: getComputedStyle(document.getElementById('strip')).display !== 'none' };
  });
}

async function tapCell(v, col, row) {
  const [x, y] = await v.point(col, row);
  await v.page.touchscreen.tap(x, y);
}
async function tapText(v, text) {
  const at = await v.find(text);
  assert.ok(at, `"${text}" on the screen`);
  await tapCell(v, at[0] + 1, at[1]);
}
async function tapKey(v, key) {
  const [x, y] = await v.page.$eval(`#strip button[data-key="${key}"]`, b => {
    const r = b.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
  await v.page.touchscreen.tap(x, y);
}
async function swipe(v, [c0, r0], [c1, r1]) {
  const [x0, y0] = await v.point(c0, r0), [x1, y1] = await v.point(c1, r1);
  await v.page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= 8; i++) {
    await v.page.touchscreen.touchMove(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
    await sleep(16);
  }
  await v.page.touchscreen.touchEnd();
}

test('a visit on a phone by touch alone, portrait then landscape', async () => {
  const v = await Visit.open(browser, server.url, { device: PHONE });
  let keys = 0;
  await v.page.exposeFunction('keySeen', () => { keys++; });
  await v.page.evaluate(() => addEventListener('keydown', () => window.keySeen(), true));
  assert.ok(await v.waitFor('Choice:'), 'the banner');

  // The page is the phone's width, the screen inside it, the strip below.
  let b = await boxes(v);
  assert.equal(b.width, 390, 'the layout viewport is the device width');
  assert.equal(b.scroll, 390, 'nothing wider than the phone');
  assert.ok(b.screen.x >= 0 && b.screen.r <= 390, `the whole screen is on the phone: ${JSON.stringify(b.screen)}`);
  assert.ok(b.stripShown && b.strip.y >= b.screen.b, `the keys below the screen: ${JSON.stringify(b)}`);
  assert.ok(await v.waitUntil(() => getComputedStyle(document.querySelector('#strip [data-key="y"]')).display !== 'none'),
    'Y, N and A while the question waits');
  await v.shot('phone-banner');

  // The answer: a tap on it.
  await tapText(v, 'N \u00b7 No');
  assert.ok(await v.waitFor(LAUNCHER_ROW), 'the launcher');
  assert.ok(await v.waitUntil(() => getComputedStyle(document.querySelector('#strip [data-key="y"]')).display === 'none'),
    'the answer keys go once answered');
  await v.shot('phone-launcher');

  // A section: a tap on its row.
  assert.ok(await v.settled());
  await tapText(v, LAUNCHER_ROW);
  assert.ok(await v.waitFor('Editorial: The Lamps of Issue Six'), 'section 1');
  assert.ok(await v.settled(), 'its menu drawn');
  await v.shot('phone-menu');

  // An article: a tap on its item, then a swipe and a tap on DOWN to read on.
  await tapText(v, 'Staff, Credits and Thanks');
  assert.ok(await v.waitFor('Title:  Staff, Credits and Thanks'), 'the tapped article');
  const first = await v.row(5);
  await swipe(v, [40, 18], [40, 8]);
  assert.ok(await until(async () => (await v.row(5)) !== first), 'a swipe up reads on');
  assert.ok(await v.settled());
  const swiped = await v.row(5);
  await tapText(v, 'DOWN');
  assert.ok(await until(async () => (await v.row(5)) !== swiped), 'a tap on DOWN reads on');
  await v.shot('phone-article');
  await tapKey(v, 'Escape');
  assert.ok(await v.waitFor('Editorial: The Lamps of Issue Six'), 'Esc on the strip: the menu');

  // A piece: the next menu by a swipe sideways, a tap on its item, a tap to leave.
  assert.ok(await v.settled());
  await swipe(v, [60, 36], [20, 36]);
  assert.ok(await v.waitFor('by Cinder '), 'the Logos menu');
  assert.ok(await v.settled());
  await tapText(v, 'by Cinder ');
  assert.ok(await v.waitFor('PRESS A KEY', true, 30000), 'the piece');
  await v.shot('phone-piece');
  await tapCell(v, 40, 12);
  assert.ok(await v.waitFor('by Cinder '), 'a tap leaves the piece');

  // A picture: the strip's Left twice, a tap on the item, a tap to leave.
  assert.ok(await v.settled());
  await tapKey(v, 'ArrowLeft');
  assert.ok(await v.settled());
  await tapKey(v, 'ArrowLeft');
  assert.ok(await v.waitFor('by Ordinal [QM]'), 'the VGA Artwork menu');
  assert.ok(await v.settled());
  await tapText(v, 'by Kestrel [Ashfall]');
  assert.ok(await v.waitUntil(() => !document.getElementById('picture').hidden), 'the picture');
  assert.equal(await v.page.evaluate(() => quillmoor.spawns.at(-1).args.at(-1)), 'QMR14.DAT', 'the tapped one');
  await v.shot('phone-picture');
  await sleep(300);
  const [px, py] = await v.point(40, 12);
  await v.page.touchscreen.tap(px, py);
  assert.ok(await v.waitUntil(() => document.getElementById('picture').hidden), 'a tap closes it');
  assert.ok(await v.waitFor('VGA Artwork'));

  // Landscape: the strip beside the screen, still nothing wider than the phone.
  await v.page.setViewport({ ...PHONE.viewport, width: 844, height: 390, isLandscape: true });
  assert.ok(await v.waitUntil(() => innerWidth === 844));
  await sleep(300);
  b = await boxes(v);
  assert.equal(b.scroll, 844);
  assert.ok(b.strip.x >= b.screen.r, `the keys beside the screen: ${JSON.stringify(b)}`);
  assert.ok(b.screen.b <= 390 && b.screen.y >= 0, 'the whole screen in view');
  await v.shot('phone-landscape-menu');

  // Out of the section by the strip's Esc.
  await tapKey(v, 'Escape');
  assert.ok(await v.waitFor(LAUNCHER_ROW), 'the launcher again');
  await v.shot('phone-landscape-launcher');
  assert.equal(keys, 0, 'no key event in the whole visit');
  assert.ok(await v.page.evaluate(() => !document.querySelector('input, textarea, select, [contenteditable]') &&
    !document.activeElement?.isContentEditable), "nothing that would raise the phone's keyboard");
  assert.deepEqual(v.errors, []);
});

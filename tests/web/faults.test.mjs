// Faults on the web: an issue file the server lacks gives the messages the
// terminal edition gives, and the visit goes on; one that arrives damaged
// (not the size and SHA-256 issue.json gives) is named on the page and kept
// from the programs, as a missing one; a program module that does not load
// is said on the page in words, and the notice closes; a reload starts
// afresh; a piece's escape strings never reach the page's terminal.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, Visit, WEB, LAUNCHER_ROW, textOffsets, replaceFile } from './harness.mjs';


let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const shipped = name => readFileSync(join(WEB, 'issue', name));

async function toSectionOne(v) {
  assert.ok(await v.toLauncher());
  await v.key('1');
  assert.ok(await v.waitFor('VGA Artwork'));
}

async function firstPicture(v) {
  await toSectionOne(v);
  await v.key('ArrowLeft');
  assert.ok(await v.waitFor('by Ordinal [QM]'));
  await v.key('Enter');
}

// With sound asked for, the song's message and the prompt under it.
async function songRefused(v) {
  assert.ok(await v.waitFor('Choice:'));
  await v.key('y');
  assert.ok(await v.waitFor('press any key to continue'));
  assert.equal(await v.row(1), 'ERROR: OpenSong file is not a MOD file!');
}

// A key on the viewer's message goes back to section 1's menu.
async function backToSectionOne(v) {
  await v.key('x');
  assert.ok(await v.waitFor('VGA Artwork'));
}

// The page's own notice, shown, with its text.
async function noticeSays(v, text) {
  assert.ok(await v.waitUntil(() => !document.getElementById('notice').hidden));
  assert.match(await v.page.$eval('#notice', e => e.innerText), text);
}

const cases = [
  {
    name: 'the song missing: Y tells so, a key goes on to the launcher',
    files: { '/issue/QMR23.DAT': null },
    async walk(v) {
      await songRefused(v);
      assert.match(await v.row(2), /^Free Memory: \d+ bytes free$/);
      assert.match(await v.row(3), /^Free Near Memory: \d+ bytes free$/);
      await v.key(' ');
      assert.ok(await v.waitFor(LAUNCHER_ROW));
    },
  },
  {
    name: 'the song cut short: named on the page, and the same message',
    files: { '/issue/QMR23.DAT': shipped('QMR23.DAT').subarray(0, 3000) },
    async walk(v) {
      await songRefused(v);
      await noticeSays(v, /QMR23\.DAT \(the intro song\) arrived damaged/);
    },
  },
  {
    name: "a web server's page in place of a volume: named, and the section says it has no texts",
    files: { '/issue/QMR8.DAT': Buffer.from('<!doctype html><html><body>Not here</body></html>\n') },
    async walk(v) {
      assert.ok(await v.toLauncher());
      await noticeSays(v, /QMR8\.DAT \(the texts of "City Nights"\) arrived damaged/);
      await v.key('2');
      assert.ok(await v.waitFor(LAUNCHER_ROW, false));
      assert.ok(await v.settled());
      await v.key('Enter');
      assert.ok(await v.waitFor('ERROR: cannot find article!'));
      assert.ok(!(await v.text()).includes('doctype'), 'nothing of the page shown');
    },
  },
  {
    name: "section 1's volume missing: its pieces say so, its menus work",
    files: { '/issue/QMR7.DAT': null },
    async walk(v) {
      await toSectionOne(v);
      await v.key('ArrowRight');
      assert.ok(await v.waitFor('by Cinder '));
      await v.key('Enter');
      assert.ok(await v.waitFor('ERROR: cannot find ascii!'));
    },
  },
  {
    name: 'a picture missing: the viewer says so, a key goes back',
    files: { '/issue/QMR13.DAT': null },
    async walk(v) {
      await firstPicture(v);
      assert.ok(await v.waitFor('cannot open picture QMR13.DAT'));
      assert.ok(await v.waitFor('press any key to continue'));
      await backToSectionOne(v);
    },
  },
  {
    name: 'a picture cut short: named on the page, and the viewer says it is not there',
    files: { '/issue/QMR13.DAT': shipped('QMR13.DAT').subarray(0, 20000) },
    async walk(v) {
      await firstPicture(v);
      await noticeSays(v, /QMR13\.DAT \(the picture "Terrace at Three"\) arrived damaged/);
      assert.ok(await v.waitFor('cannot open picture QMR13.DAT'));
      assert.ok(await v.waitUntil(() => document.getElementById('picture').hidden));
      await backToSectionOne(v);
    },
  },
  {
    name: "the viewer's module not served: the reader's message, and the page says why",
    files: { '/QMR0.DAT.wasm': null },
    async walk(v) {
      await firstPicture(v);
      assert.ok(await v.waitFor('ERROR: QMR0.DAT does not exist, or not enough memory!'));
      await noticeSays(v, /^The picture viewer \(QMR0\.DAT\) could not be loaded/);
      assert.doesNotMatch(await v.page.$eval('#notice', e => e.innerText), /http|Error/);
      // Closed, the visit goes on under it.
      await v.page.click('#dismiss');
      assert.ok(await v.waitUntil(() => document.getElementById('notice').hidden));
      await backToSectionOne(v);
      await v.key('Escape');
      assert.ok(await v.waitFor(LAUNCHER_ROW));
    },
  },
  {
    name: "a section's module not served: the launcher comes back, the page says why",
    files: { '/QMR2.DAT.js': null },
    async walk(v) {
      assert.ok(await v.toLauncher());
      await v.key('2');
      await noticeSays(v, /^The section "City Nights" \(QMR2\.DAT\) could not be loaded/);
      assert.ok(await v.waitFor(LAUNCHER_ROW));
      await v.key('Escape');
      assert.ok(await v.waitFor('press'), 'the launcher still answers');
    },
  },
];

for (const c of cases) {
  test(c.name, async () => {
    server.overrides.clear();
    for (const [path, body] of Object.entries(c.files)) server.overrides.set(path, body);
    const v = await Visit.open(browser, server.url);
    try {
      await c.walk(v);
      assert.deepEqual(v.errors, []);
    } finally {
      server.overrides.clear();
      await v.page.close();
    }
  });
}

test('a reload in the middle of a visit starts a clean one', async () => {
  const v = await Visit.open(browser, server.url);
  await toSectionOne(v);
  await v.page.reload({ waitUntil: 'load' });
  assert.ok(await v.waitFor('Choice:'));
  const rows = await v.rows();
  assert.equal(rows.length, 25);
  assert.equal(rows[0], '\u25A0\u2219\u00B7 Quillmoor Magazine');
  assert.ok(rows.slice(9).every(r => r === ''));
  assert.deepEqual(await v.page.evaluate(() => quillmoor.spawns), []);
  assert.ok(await v.toLauncher());
  await v.page.close();
});

test("a piece's OSC 52 and OSC 8 never reach xterm.js", async () => {
  // The first piece of section 1 replaced by one full of escape strings: a
  // clipboard write, a link, a title.
  const offsets = textOffsets('QMR7');
  const piece = '\x1b[2J\x1b[1;1HSAFE PIECE START\r\n' +
    '\x1b]52;c;cHduZWQ=\x07x\x1b]8;;http://example.invalid/\x1b\\link\x1b]8;;\x1b\\x' +
    '\x1b]0;pwned title\x07x\x1b]52;c;cHduZWQ=\x1b\\x\r\nSAFE PIECE END\xff';
  const volume = Buffer.concat([shipped('QMR7.DAT').subarray(0, offsets[3] + 1), Buffer.from(piece, 'latin1')]);
  replaceFile(server.overrides, 'QMR7.DAT', volume);
  const v = await Visit.open(browser, server.url);
  try {
    await v.page.evaluate(() => {
      window.oscSeen = [];
      for (const id of [0, 2, 8, 52]) {
        quillmoor.term.parser.registerOscHandler(id, data => { oscSeen.push(`${id};${data}`); return true; });
      }
      window.titles = [];
      quillmoor.term.onTitleChange(t => titles.push(t));
    });
    await toSectionOne(v);
    await v.key('ArrowRight');
    assert.ok(await v.waitFor('by Cinder '));
    await v.key('Enter');
    assert.ok(await v.waitFor('SAFE PIECE END', true, 30000));
    assert.ok(await v.waitFor('PRESS A KEY', true, 30000));
    assert.deepEqual(await v.page.evaluate(() => [oscSeen, titles]), [[], []]);
    assert.equal(await v.page.evaluate(() => document.title), 'Quillmoor Magazine, Issue Six');
  } finally {
    server.overrides.clear();
    await v.page.close();
  }
});

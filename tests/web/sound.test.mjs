// The song in the browser: Y at the question is the key press that lets the
// page's audio start; the launcher does not wait for the audio library,
// which shows its progress and starts the song once in; libopenmpt's
// output goes on while a section runs, and stops at Esc in the launcher.
// The keyboard buffer's beep is heard.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, Visit, until, LAUNCHER_ROW } from './harness.mjs';


let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The loudest sample of the song's output over `ms`, read from the analyser
// between the player and the speakers.
function loudest(v, ms) {
  return v.page.evaluate(async ms => {
    const { analyser } = quillmoor.song;
    const buf = new Float32Array(analyser.fftSize);
    let peak = 0;
    for (const end = performance.now() + ms; performance.now() < end;) {
      analyser.getFloatTimeDomainData(buf);
      for (const s of buf) peak = Math.max(peak, Math.abs(s));
      await new Promise(r => setTimeout(r, 20));
    }
    return peak;
  }, ms);
}

test('with Y the song plays through a section and stops at Esc in the launcher', async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'));
  server.delays.set('/lib/chiptune3/libopenmpt.worklet.js', 4000);
  await v.key('y');
  assert.ok(await v.waitFor('Sound Blaster will be used!'));
  assert.ok(await v.waitFor(LAUNCHER_ROW, true, 3000), 'the launcher, with the library still on its way');
  assert.match(await v.page.$eval('#progress', e => e.textContent), /^Loading the song/);
  assert.equal(await v.page.evaluate(() => quillmoor.song.player), null);
  assert.ok(await v.waitUntil(() => quillmoor.song.analyser !== null, 15000), 'the audio graph is built');
  server.delays.clear();
  assert.equal(await v.page.evaluate(() => quillmoor.song.context.state), 'running');
  assert.ok(await loudest(v, 1000) > 0.01, 'the first second is not silent');
  assert.ok(await v.waitFor(LAUNCHER_ROW));
  assert.ok(!(await v.text()).includes('ERROR'));

  await v.key('1');
  assert.ok(await v.waitFor('VGA Artwork'));
  assert.ok(await loudest(v, 500) > 0.01, 'the song goes on in a section');
  await v.key('Escape');
  assert.ok(await v.waitFor(LAUNCHER_ROW));

  await v.key('Escape');
  assert.ok(await v.waitFor('press'), 'the closing screen');
  assert.ok(await until(async () => await loudest(v, 200) < 0.001, 5000),
    'silent after Esc in the launcher');
  await v.key('x');
  assert.ok(await v.waitUntil(() => quillmoor.state === 'ended'));
  assert.deepEqual(v.errors, []);
});

test("a key that finds the keyboard's buffer full is a beep the reader hears", async () => {
  const v = await Visit.open(browser, server.url);
  assert.ok(await v.waitFor('Choice:'));
  await v.page.evaluate(() => {
    // The beep's tone, caught as it starts.
    window.tones = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...a) { tones.push(this.frequency.value); return start.apply(this, a); };
  });
  // The opener waits 750 ms after the answer, reading no key: twenty keys
  // then are more than its fifteen-key buffer holds.
  await v.key('n');
  await v.type('xxxxxxxxxxxxxxxxxxxx');
  assert.ok(await v.waitFor(LAUNCHER_ROW));
  assert.ok(await v.waitUntil(() => tones.length > 0), 'a tone');
  assert.equal(await v.page.evaluate(() => quillmoor.song.beeps), 1, 'one beep for the burst');
  assert.equal(await v.page.evaluate(() => quillmoor.song.context.state), 'running');
  assert.deepEqual(v.errors, []);
});

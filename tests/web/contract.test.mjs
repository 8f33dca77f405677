// The host interface is declared once on each side: dos/web_host.h (what
// the programs import) and web/host/contract.js (what the page gives them).
// Every import reaches a member the contract declares, the calls that wait
// are imported as waiting, and the page's host object has every member.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { SOURCE } from './harness.mjs';

const read = p => readFileSync(join(SOURCE, p), 'utf8');

test("the programs' imports and the page's contract agree", () => {
  const header = read('dos/web_host.h'), imports = read('dos/web_host.cpp');
  const contract = read('web/host/contract.js'), programs = read('web/host/programs.js');

  // What the contract declares, by type.
  const declared = {};
  for (const m of contract.matchAll(/@typedef \{object\} (\w+)([\s\S]*?)\*\//g)) {
    declared[m[1]] = new Set([...m[2].matchAll(/@property \{[\s\S]*?\} (\w+)/g)].map(p => p[1]));
  }
  const types = { '': 'QmHost', song: 'QmSong', picture: 'QmPicture' };

  // Each import: defined once, waiting exactly when declared so, calling
  // declared members only.
  const defined = new Map([...imports.matchAll(/EM_(ASYNC_)?JS\(\w+, (\w+), \(([^)]*)\), \{([\s\S]*?)\}\);/g)]
    .map(m => [m[2], { waits: !!m[1], body: m[4] }]));
  const functions = [...header.matchAll(/^\w[\w ]*?\b(qm_\w+)\(/gm)].map(m => m[1]);
  assert.ok(functions.length >= 10, functions.join(' '));
  for (const name of functions) {
    const d = defined.get(name);
    assert.ok(d, `${name} is defined in web_host.cpp`);
    const waits = new RegExp(`${name}\\([^;]*\\) QM_WAITS\\(${name}\\)`).test(header);
    assert.equal(waits, d.waits, `${name}: waits in the header as in its definition`);
    for (const use of d.body.matchAll(/Module\.qmHost\.(?:(song|picture)\.)?(\w+)/g)) {
      const type = types[use[1] || ''];
      assert.ok(declared[type]?.has(use[2]), `${name} calls ${type}.${use[2]}, which the contract declares`);
    }
  }
  assert.deepEqual([...defined.keys()].sort(), [...functions].sort(), 'nothing defined that the header does not declare');

  // The host object the page gives each program.
  const host = /const host = \{([\s\S]*?)\};/.exec(programs)[1];
  const given = new Set([...host.matchAll(/(\w+)(?=\s*[:,}]|\s*$)/g)].map(m => m[1]));
  for (const member of declared.QmHost) assert.ok(given.has(member), `the page's host object has ${member}`);
});

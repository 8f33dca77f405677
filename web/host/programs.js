// Programs: one module per program of the issue, run one at a time on the
// page's one screen, as DOS runs a child and waits for it. Each gets its own
// host object (contract.js) over the page's shared screen, input, song and
// picture; the files it needs are in before it starts.

/**
 * @param {{
 *   files: ReturnType<import('./files.js').createFiles>,
 *   screen: ReturnType<import('./screen.js').createScreen>,
 *   input: ReturnType<import('./input.js').createInput>,
 *   song: import('./contract.js').QmSong,
 *   picture: import('./contract.js').QmPicture,
 *   progress: (what: string | null, p?: { got: number, total: number }) => void,
 *   failed: (name: string) => void,
 *   describe: (name: string) => string,
 * }} deps
 */
export function createPrograms({ files, screen, input, song, picture, progress, failed, describe }) {
  const stats = { frames: 0, bytes: 0, lastWrite: 0, unparsed: 0 };
  /** The programs running, the outermost first. */
  const stack = [];
  const spawns = [];
  const changes = new Set();

  function write(bytes) {
    stats.frames++;
    stats.bytes += bytes.length;
    stats.unparsed++;
    screen.term.write(bytes, () => { stats.lastWrite = performance.now(); stats.unparsed--; });
  }

  // A task's turn for the page (drawing, input) without a timer's delay.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => { const r = turns.shift(); if (r) r(); };
  function yieldToPage() {
    return new Promise(r => { turns.push(r); channel.port2.postMessage(0); });
  }

  // Runs one program to its end; resolves with its exit code (-1: it could
  // not be run).
  async function run(name, args) {
    let mod;
    const shown = setTimeout(() => progress(describe(name), { got: 0, total: 0 }), 150);
    try {
      mod = await files.ready(name, args.slice(1), p => progress(describe(name), p));
    } catch (e) {
      console.warn(`${name}: ${e.message || e}`);
      failed(name);
      return -1;
    } finally {
      clearTimeout(shown);
      progress(null);
    }
    // Where the caller stood is looked at before the child has the screen.
    for (const fn of changes) fn('before');
    stack.push(name);
    for (const fn of changes) fn('started');
    try {
      return await new Promise(resolve => {
        let done = false, started = false, FS = null;
        const finish = code => { if (!done) { done = true; resolve(code); } };
        /** @type {import('./contract.js').QmHost} */
        const host = {
          write, setRows: rows => screen.setRows(rows), hasInput: input.hasInput, take: input.take,
          wait: input.wait, yieldToPage, spawn, exited: finish,
          needFile: file => files.need(file, FS), song, picture,
        };
        mod.make({
          qmHost: host, thisProgram: name, arguments: args.slice(1), wasmBinary: mod.wasm,
          preRun: [m => { FS = m.FS; files.populate(m.FS); }],
          print: t => console.log(`${name}: ${t}`), printErr: t => console.warn(`${name}: ${t}`),
          onRuntimeInitialized: () => { started = true; },
          onExit: finish,
          // A program that fails ends as a crashed one does natively; one
          // that never started could not be run at all.
          onAbort: what => {
            console.error(`${name} aborted: ${what}`);
            if (!started) failed(name);
            finish(started ? 134 : -1);
          },
        }).catch(e => {
          console.error(`${name}: ${e.message || e}`);
          failed(name);
          finish(-1);
        });
      });
    } finally {
      stack.pop();
      for (const fn of changes) fn('ended');
    }
  }

  async function spawn(name, args) {
    spawns.push({ name, args });
    if (!(name in files.manifest.programs)) return -1;
    return run(name, args.length ? args : [name]);
  }

  return {
    run, stats, stack, spawns,
    /** The program that has the screen now. */
    get current() { return stack.at(-1) ?? null; },
    onChange(fn) { changes.add(fn); },
  };
}

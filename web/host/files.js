// The issue's files and the programs' modules: issue.json says what there
// is, each file's size and SHA-256; the files come in the background, one
// or two at a time in the order a visit meets them, and one that a program
// waits for goes first. A file that arrives damaged is named and kept from
// the programs, as a file that is missing would be.

const sleep = ms => new Promise(r => setTimeout(r, ms));

/**
 * @typedef {{ name: string, size: number, sha256: string }} FileEntry
 * @typedef {{ got: number, total: number }} Progress
 */

/**
 * @param {{ damaged: (name: string, why: string) => void }} deps
 */
export function createFiles({ damaged }) {
  /** @type {any} */
  let manifest = null;
  /** @type {Map<string, Uint8Array>} */
  const files = new Map();
  /** @type {Map<string, Promise<Uint8Array | null>>} */
  const loading = new Map();
  /** @type {Map<string, Progress>} */
  const progress = new Map();
  const watchers = new Set();
  let background = [];
  let backgroundRunning = 0;

  async function load() {
    const res = await fetch('issue.json');
    if (!res.ok) throw new Error(`issue.json: ${res.status} ${res.statusText}`);
    manifest = await res.json();
    return manifest;
  }

  function notify() { for (const fn of watchers) fn(); }

  // A path of the edition, fetched with its progress counted.
  async function fetchBytes(path, key, size) {
    const res = await fetch(path);
    if (!res.ok) return null;
    const total = size || Number(res.headers.get('content-length')) || 0;
    const p = { got: 0, total };
    progress.set(key, p);
    if (!res.body) return new Uint8Array(await res.arrayBuffer());
    const reader = res.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      p.got += value.length;
      notify();
    }
    const out = new Uint8Array(p.got);
    let at = 0;
    for (const part of parts) { out.set(part, at); at += part.length; }
    return out;
  }

  async function sha256(bytes) {
    if (!crypto.subtle) return null;  // not a secure context: the size is checked alone
    const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(d, b => b.toString(16).padStart(2, '0')).join('');
  }

  // An issue file, once: its bytes when whole, null when missing or damaged.
  function file(name) {
    if (!loading.has(name)) {
      const entry = manifest.files[name];
      loading.set(name, (async () => {
        let bytes = null;
        try {
          bytes = await fetchBytes('issue/' + name, name, entry?.size);
        } catch (e) {
          console.warn(`issue/${name}: ${e.message || e}`);
        }
        if (!bytes) return null;  // missing, as on a disk without it
        const sum = entry && (bytes.length === entry.size ? await sha256(bytes) : 'size');
        if (entry && sum !== null && sum !== entry.sha256) {
          damaged(name, bytes.length !== entry.size ? `${bytes.length} bytes, not ${entry.size}` : 'its contents differ');
          return null;
        }
        files.set(name, bytes);
        return bytes;
      })());
    }
    return loading.get(name);
  }

  // A program's module: the glue's ES module and its WebAssembly, fetched
  // here so that the wait shows its progress.
  const modules = new Map();
  function module(name) {
    if (!modules.has(name)) {
      const p = Promise.all([import(`../${name}.js`).then(m => m.default),
        fetchBytes(`${name}.wasm`, name + '.wasm', manifest.modules?.[name]?.wasm)]).then(([make, wasm]) => {
        if (!wasm) throw new Error(`${name}.wasm is not there`);
        return { make, wasm };
      });
      p.catch(() => modules.delete(name));
      modules.set(name, p);
    }
    return modules.get(name);
  }

  // What a program needs before it starts: its module, its own files and
  // any issue file its arguments name.
  function needs(name, args = []) {
    const own = manifest.programs[name]?.files || [];
    return [...own, ...args.filter(a => a in manifest.files)];
  }

  // The background: every module and file, in the order a visit meets
  // them, while nothing is waited for.
  let drained = null, allIn = () => {};
  function prefetch(order) {
    background = [...order];
    drained = drained || new Promise(r => { allIn = r; });
    pump();
    return drained;
  }
  let waiting = 0;
  async function pump() {
    while (backgroundRunning < 2 && background.length) {
      if (waiting) { await sleep(200); continue; }
      const next = background.shift();
      backgroundRunning++;
      const p = next.endsWith('.DAT') && next in manifest.files ? file(next) : module(next);
      p.catch(() => {}).finally(() => { backgroundRunning--; pump(); });
    }
    if (!background.length && !backgroundRunning) allIn();
  }

  /** The program's needs, with the progress of the bytes they are made of. */
  async function ready(name, args, onProgress) {
    waiting++;
    try {
      const names = needs(name, args);
      const keys = [name + '.wasm', ...names];
      const watch = () => {
        let got = 0, total = 0;
        for (const k of keys) {
          const p = progress.get(k);
          const size = k.endsWith('.wasm') ? manifest.modules?.[name]?.wasm || 0 : manifest.files[k]?.size || 0;
          total += p?.total || size;
          got += p ? p.got : 0;
        }
        onProgress({ got, total });
      };
      watchers.add(watch);
      try {
        const [mod] = await Promise.all([module(name), ...names.map(file)]);
        return mod;
      } finally {
        watchers.delete(watch);
      }
    } finally {
      waiting--;
    }
  }

  return {
    load, file, module, ready, prefetch, files,
    get manifest() { return manifest; },
    /** Whether the file has come in whole. */
    has: name => files.has(name),
    /** Puts every file that has come into a program's file system. */
    populate(FS) {
      for (const [name, bytes] of files) FS.writeFile('/' + name, bytes);
      // The program files are there by name, so that a program can find
      // its neighbours; running one is the page's work.
      for (const name of Object.keys(manifest.programs)) FS.writeFile('/' + name, new Uint8Array(0));
      FS.chdir('/');
    },
    /** Until the file has come (or is known missing), then into FS. */
    async need(name, FS) {
      waiting++;
      try {
        const bytes = name in manifest.files ? await file(name) : null;
        if (bytes) FS.writeFile('/' + name, bytes);
      } finally {
        waiting--;
      }
    },
  };
}

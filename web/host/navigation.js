// Where the reader is, and the page's address for it. The programs know
// nothing of the page: where a visit stands is read from what runs and what
// the screen shows (the launcher's rows, a section's toolbar and box, its
// highlighted heading and item, as the contents name them). The
// address is #SECTION/MENU/ITEM for a section's menus with that item
// highlighted and #SECTION/MENU/ITEM/open for the item itself; the launcher
// has none. Back and Forward, and a link, are carried out as a reader
// would: the keys that lead there, typed for the reader, one at a time as
// the programs take them.
import { KEYS } from './input.js';

const sleep = ms => new Promise(r => setTimeout(r, ms));

/**
 * @typedef {{ view: string, section?: number, menu?: number, item?: number, select?: number }} Place
 * @typedef {{ section: number, menu: number, item: number, open: boolean }} Target
 */

/** A place's address: null for a place that has none. */
export function addressOf(p) {
  if (p.view === 'launcher') return '';
  if (!p.section || !p.menu || !p.item) return null;
  const at = `#${p.section}/${p.menu}/${p.item}`;
  if (p.view === 'menu') return at;
  if (p.view === 'article' || p.view === 'piece' || p.view === 'picture') return at + '/open';
  return null;
}

/** An address's target; null when it names no place of the issue. */
export function parseAddress(hash, sections) {
  const m = /^#(\d+)\/(\d+)\/(\d+)(\/open)?$/.exec(hash || '');
  if (!m) return hash && hash !== '#' ? null : { section: 0, menu: 0, item: 0, open: false };
  const [section, menu, item] = [m[1], m[2], m[3]].map(Number);
  const items = sections[section - 1]?.menus[menu - 1]?.items;
  if (!items || item < 1 || item > items.length) return null;
  return { section, menu, item, open: !!m[4] };
}

const depthOf = p => (p.view === 'launcher' ? 0 : p.view === 'menu' ? 1 : 2);

/**
 * @param {{ screen: any, programs: any, input: any, manifest: any, ended: () => boolean }} deps
 */
export function createNavigation({ screen, programs, input, manifest, ended }) {
  const sections = manifest.sections;
  let seenLauncher = false;
  /** @type {Place | null} */
  let lastMenu = null;
  const listeners = new Set();

  // Where the visit is, from what runs and what the screen shows.
  /** @returns {Place} */
  function where() {
    const top = programs.current;
    if (!top) return { view: ended() ? 'farewell' : 'loading' };
    if (top === manifest.opener) return opener();
    const s = sections.findIndex(sec => sec.program === top) + 1;
    if (s) return reader(s);
    if (top === manifest.viewer && lastMenu) return { ...lastMenu, view: 'picture' };
    return { view: 'other' };
  }

  function find(text, from = 1, to = screen.rows) {
    for (let r = from; r <= to; r++) {
      const x = screen.row(r).indexOf(text);
      if (x >= 0) return { col: x + 1, row: r };
    }
    return null;
  }

  function opener() {
    let select = 0, found = 0;
    sections.forEach((sec, k) => {
      const at = find(sec.row.trimEnd());
      if (!at) return;
      found++;
      // The highlight bar: white on magenta.
      if (screen.vga(screen.cell(at.col, at.row).bg) === 5) select = k + 1;
    });
    if (found === sections.length && screen.rows === 25) {
      seenLauncher = true;
      return { view: 'launcher', select, rows: sections.map(sec => find(sec.row.trimEnd())?.row) };
    }
    if (seenLauncher) return { view: 'closing' };
    return { view: find('Choice:') ? 'question' : 'banner' };
  }

  function reader(s) {
    const sec = sections[s - 1];
    if (screen.rows === 50) {
      const bar = screen.row(49);
      if (sec.menus.every(m => bar.includes(m.heading))) {
        // The current heading is drawn in the bright form of the others' colour.
        const menu = sec.menus.findIndex(m => screen.vga(screen.cell(bar.indexOf(m.heading) + 1, 49).fg) >= 8) + 1;
        let item = 0;
        if (menu) {
          sec.menus[menu - 1].items.forEach((it, i) => {
            const at = find(it.text, 26, 46);
            if (at && screen.vga(screen.cell(at.col, at.row).fg) === 15) item = i + 1;
          });
        }
        const p = { view: 'menu', section: s, menu, item };
        if (menu && item) lastMenu = p;
        return p;
      }
    }
    if (lastMenu && lastMenu.section === s) {
      const kind = sec.menus[lastMenu.menu - 1].items[lastMenu.item - 1].kind;
      return { ...lastMenu, view: kind === 'article' ? 'article' : 'piece' };
    }
    return { view: 'section', section: s };
  }

  // The keys that bring the reader one step nearer the target: null when
  // there, '' when the screen is on its way.
  function nextKey(p, t) {
    const same = p.section === t.section && p.menu === t.menu && p.item === t.item;
    switch (p.view) {
      case 'question': return 'y';
      case 'banner': case 'section': case 'loading': return '';
      case 'launcher': return t.section ? sections[t.section - 1].digit : null;
      case 'menu': {
        if (!p.menu || !p.item) return '';
        if (p.section !== t.section) return KEYS.Escape;
        const menus = sections[p.section - 1].menus;
        if (p.menu !== t.menu) return step(p.menu, t.menu, menus.length, KEYS.ArrowRight, KEYS.ArrowLeft);
        if (p.item !== t.item) return step(p.item, t.item, menus[p.menu - 1].items.length, KEYS.ArrowDown, KEYS.ArrowUp);
        return t.open ? '\r' : null;
      }
      case 'article': return same && t.open ? null : KEYS.Escape;
      case 'piece': case 'picture': return same && t.open ? null : 'x';
      default: return null;
    }
  }
  const step = (from, to, n, ahead, back) => ((to - from + n) % n <= n / 2 ? ahead : back);

  // Until the program has taken its input and the screen shows its answer.
  async function quiet(ms = 8000) {
    const end = performance.now() + ms;
    await sleep(30);
    while (performance.now() < end) {
      const calm = performance.now() - programs.stats.lastWrite > 200;
      if (input.unread() === 0 && programs.stats.unparsed === 0 && (input.queue.idle || calm)) return;
      await sleep(20);
    }
  }

  let travelling = null;
  /** Types the keys that lead to the target; resolves where the visit then is. */
  function travel(t) {
    const trip = (async () => {
      let stuck = 0, mine = input.queue.pushed;
      for (let steps = 0; steps < 80 && stuck < 40; steps++) {
        await quiet();
        // A key of the reader's own (or another trip) ends this one.
        if (travelling !== trip || input.queue.pushed !== mine) break;
        const p = where();
        const key = nextKey(p, t);
        if (key === null) break;
        if (key === '') { stuck++; await sleep(100); continue; }
        stuck = 0;
        input.push(key);
        mine = input.queue.pushed;
      }
      return where();
    })();
    travelling = trip;
    return trip.finally(() => { if (travelling === trip) travelling = null; });
  }

  // The address follows the reader: a new entry for each step in (a
  // section, an item), the same entry while the highlight moves, back
  // along the entries for each step out.
  let popping = false;
  function record(p) {
    const address = addressOf(p);
    if (address === null || travelling) return;
    const url = address ? address : location.pathname + location.search;
    const depth = depthOf(p);
    let cur = history.state?.qm;
    if (!cur) {
      // The page's own entry is the launcher's, however soon the reader
      // went on from it.
      cur = { depth: 0, address: '', index: 0 };
      history.replaceState({ qm: cur }, '', location.pathname + location.search);
    }
    if (depth > cur.depth) {
      history.pushState({ qm: { depth, address, index: cur.index + 1 } }, '', url);
    } else if (depth < cur.depth && cur.index > 0) {
      popping = true;
      history.go(-Math.min(cur.depth - depth, cur.index));
    } else if (cur.address !== address) {
      history.replaceState({ qm: { ...cur, depth, address } }, '', url);
    }
    if (!popping) for (const fn of listeners) fn(p);
  }

  addEventListener('popstate', async () => {
    if (popping) {
      // Our own step back: the entry takes the place the reader is at.
      popping = false;
      const cur = history.state?.qm;
      const p = where();
      const address = addressOf(p);
      if (cur && address !== null) {
        history.replaceState({ qm: { ...cur, depth: depthOf(p), address } }, '', address || location.pathname + location.search);
      }
      return;
    }
    const t = parseAddress(location.hash, sections);
    if (!t) return;
    await travel(t);
    // Where the trip ended (or the reader took over), the entries follow.
    if (!travelling) record(where());
  });

  return {
    where, travel, record, parseAddress: h => parseAddress(h, sections),
    get travelling() { return travelling !== null; },
    onPlace(fn) { listeners.add(fn); },
    /** After a link's trip: the entries that lead to where it arrived. */
    arrived(p) {
      const address = addressOf(p);
      if (address === null) return;
      const base = location.pathname + location.search;
      history.replaceState({ qm: { depth: 0, address: '', index: 0 } }, '', base);
      if (depthOf(p) >= 1) {
        const menu = addressOf({ ...p, view: 'menu' });
        history.pushState({ qm: { depth: 1, address: menu, index: 1 } }, '', menu);
      }
      if (depthOf(p) >= 2) history.pushState({ qm: { depth: 2, address, index: 2 } }, '', address);
    },
    /** What a tap on a cell means where the programs read no mouse. */
    tapKeys(col, row) {
      const p = where();
      const text = screen.row(row);
      if (p.view === 'question') {
        const m = /^\s+([A-Za-z]) /.exec(text);
        return m ? m[1].toLowerCase() : null;
      }
      if (p.view === 'launcher') {
        const k = p.rows.indexOf(row);
        return k >= 0 ? sections[k].digit : null;
      }
      // The closing screen waits for a key; so does a piece (whose prompt
      // looks at the button only every 400 ms, which a tap can fall between).
      if (p.view === 'closing' || p.view === 'piece') return ' ';
      return null;
    },
  };
}

// What a screen reader hears: the screen's words, never its glyphs. The
// canvas and the selectable text over it are hidden from the accessibility
// tree; this layer says what the place is made of instead: the launcher's
// sections and a section's menu as lists with the highlighted one selected,
// an article's title, author and lines in reading order, a picture by its
// title and artist, the other screens' words. It is brought up to date when
// the screen rests, never for each frame, so a long piece costs it nothing.

// Block elements, box drawing, shades, geometric shapes and the small dots
// the art uses as separators: drawn, not read.
const GLYPHS = /[\u2500-\u25ff\u2219\u00b7\u00a0\u2022]/g;

/** A screen text in words: the drawing glyphs out, the spaces closed up. */
export function words(text) {
  return text.replace(GLYPHS, ' ').replace(/\s+/g, ' ').trim();
}

/**
 * @param {{ root: HTMLElement, say: HTMLElement, screen: any, manifest: any }} deps
 */
export function createAccess({ root, say, screen, manifest }) {
  let enabled = true;
  let shownKey = '';
  let selectedKey = '';

  function el(tag, props = {}, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(props)) {
      if (k === 'text') e.textContent = v; else e.setAttribute(k, v);
    }
    e.append(...children);
    return e;
  }

  function list(label, items, selected) {
    const ul = el('ul', { role: 'listbox', 'aria-label': label });
    items.forEach((text, i) => {
      ul.append(el('li', { role: 'option', 'aria-selected': String(i + 1 === selected), id: `access-option-${i + 1}`, text }));
    });
    if (selected) ul.setAttribute('aria-activedescendant', `access-option-${selected}`);
    return ul;
  }

  function screenWords(from = 1, to = screen.rows) {
    const out = [];
    for (let r = from; r <= to; r++) {
      const w = words(screen.row(r));
      if (w) out.push(w);
    }
    return out;
  }

  // The place's parts, as the reader's words.
  function build(p) {
    const sections = manifest.sections;
    if (p.view === 'launcher') {
      const rows = sections.map(s => words(s.row));
      return { key: `launcher ${p.select}`, parts: [el('h2', { text: manifest.title }), list('Sections', rows, p.select)],
        selected: p.select ? `${rows[p.select - 1]}, ${p.select} of ${rows.length}` : '' };
    }
    if (p.view === 'menu' && p.menu) {
      const sec = sections[p.section - 1], menu = sec.menus[p.menu - 1];
      const items = menu.items.map(it => words(it.text));
      const bar = el('ul', { 'aria-label': 'Menus' });
      sec.menus.forEach((m, i) => bar.append(el('li', i + 1 === p.menu ? { 'aria-current': 'true', text: words(m.heading) }
        : { text: words(m.heading) })));
      return { key: `menu ${p.section} ${p.menu} ${p.item}`,
        parts: [el('h2', { text: `${words(sec.title)}: ${words(menu.heading)}` }), list(words(menu.heading), items, p.item), bar],
        selected: p.item ? `${items[p.item - 1]}, ${p.item} of ${items.length}` : '' };
    }
    if (p.view === 'article') {
      const title = words(screen.row(3).slice(31, 62)), author = words(screen.row(2).slice(31, 62));
      const read = /(\d+)\s*%/.exec(screen.row(3).slice(63))?.[1];
      const lines = [];
      for (let r = 5; r <= 21; r++) lines.push(screen.row(r).trimEnd());
      const body = el('div', { role: 'document', 'aria-label': title || 'Article' },
        ...lines.filter(l => l.trim()).map(l => el('p', { text: l.replace(GLYPHS, ' ').trim() })));
      return { key: `article ${lines.join('\n')}`,
        parts: [el('h2', { text: title }), el('p', { text: author }), body,
          el('p', { text: read !== undefined ? `Read ${read} percent.` : '' })] };
    }
    if (p.view === 'picture') {
      const it = sections[p.section - 1].menus[p.menu - 1].items[p.item - 1];
      const name = it.title ? `${it.title}, by ${it.artist || words(it.text)}` : words(it.text);
      return { key: `picture ${name}`, parts: [el('h2', { text: `Picture: ${name}` }),
        el('p', { text: 'A key or a tap goes back to the menu.' })] };
    }
    if (p.view === 'piece') {
      const it = sections[p.section - 1].menus[p.menu - 1].items[p.item - 1];
      return { key: `piece ${p.section} ${p.menu} ${p.item}`, parts: [el('h2', { text: `ANSI art ${words(it.text)}` }),
        el('p', { text: 'A key or a tap goes back to the menu.' })] };
    }
    const lines = screenWords();
    return { key: `${p.view} ${lines.join('\n')}`, parts: lines.map(l => el('p', { text: l })) };
  }

  return {
    get enabled() { return enabled; },
    set enabled(on) {
      enabled = on;
      root.replaceChildren();
      shownKey = '';
    },
    /** Brings the layer to the place the screen shows. */
    update(p) {
      if (!enabled) return;
      const b = build(p);
      if (b.key !== shownKey) {
        shownKey = b.key;
        root.replaceChildren(...b.parts);
      }
      if (b.selected && b.selected !== selectedKey) say.textContent = b.selected;
      selectedKey = b.selected || '';
    },
    /** The picture canvas's name. */
    pictureName(p) {
      const it = manifest.sections[p.section - 1]?.menus[p.menu - 1]?.items[p.item - 1];
      return it?.title ? `${it.title}, by ${it.artist}` : 'Picture';
    },
  };
}

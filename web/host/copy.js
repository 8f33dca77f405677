// Copying: what is selected on the screen copies as the browser copies any
// text; "Copy the text" puts a whole article on the clipboard, read from its
// record in the volume's data file as the pager lays it out (title, author
// line, then the body's lines), not only the lines on the screen.

const MARKER = b => b === 0xff || b === 0xfa;

/**
 * An article's record as text: its title, author line and body lines.
 * @param {Uint8Array} bytes the volume's data file
 * @param {number} start the record's first byte (0-based)
 * @param {string} high the glyphs of bytes 128 to 255
 */
export function articleText(bytes, start, high, maxlines = 250) {
  let at = start;
  const glyph = b => (b >= 128 ? high[b - 128] : String.fromCharCode(b));
  const field = () => {
    let s = '';
    while (at < bytes.length && !MARKER(bytes[at])) s += glyph(bytes[at++]);
    at++;
    return s.slice(0, 31);
  };
  const title = field(), author = field();
  // The body by the pager's rules: a line feed keeps the column, a carriage
  // return goes back to column 0, a tab skips five, the 81st byte wraps.
  const lines = [[]];
  let col = 0;
  const end = () => { lines.push([]); };
  while (at < bytes.length && !MARKER(bytes[at]) && lines.length - 1 < maxlines) {
    const b = bytes[at++];
    if (b === 10) end();
    else if (b === 13) col = 0;
    else if (b === 9) { col += 5; if (col > 80) { end(); col = 0; } }
    else {
      lines.at(-1)[col] = glyph(b);
      col++;
      if (col > 80) { end(); col = 0; }
    }
  }
  const count = Math.max(1, lines.length - 1);
  const body = lines.slice(0, count).map(l => Array.from(l, c => c ?? ' ').join('').slice(0, 80).trimEnd());
  return [title.trimEnd(), author.trimEnd(), '', ...body].join('\n').replace(/\n+$/, '') + '\n';
}

/** Puts text on the clipboard; false when the browser would not. */
export async function toClipboard(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the clipboard's API (a page not served securely): the old way.
    const holder = Object.assign(document.createElement('pre'), { textContent: text });
    holder.style.cssText = 'position:fixed;left:0;top:0;opacity:0;user-select:text';
    document.body.append(holder);
    const range = document.createRange();
    range.selectNodeContents(holder);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    const ok = document.execCommand('copy');
    getSelection().removeAllRanges();
    holder.remove();
    return ok;
  }
}

"""Drawing kit for the issue's ANSI art: a half-block pixel layer, a cell
layer on top of it, pixel fonts, and an encoder that writes compact ANSI
(SGR colours, cursor-forward over empty cells, CR LF line ends).

Colours are the sixteen PC text colours (0 black, 1 blue, 2 green, 3 cyan,
4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9..15 the bright ones).
A cell is (char, fg, bg); None is an empty cell, a space on black that the
encoder skips with the cursor.
"""

import random

from artists import sauce_group

COLS = 80

# ---------------------------------------------------------------- fonts
def font(letters, drawing):
    """A pixel font from a drawing of it: the glyphs of `letters` side by
    side, a space between glyphs, a line of text to a row of pixels ("#" is
    ink, "." paper). Returns {letter: [row, ...]}."""
    rows = [line.split() for line in drawing.splitlines() if line.strip()]
    assert all(len(row) == len(letters) for row in rows), letters
    glyphs = {}
    for i, letter in enumerate(letters):
        glyph = [row[i] for row in rows]
        assert len({len(line) for line in glyph}) == 1, letter
        glyphs[letter] = glyph
    return glyphs


# 5x7 capitals and digits ("#" is ink). Glyphs narrower than 5 keep their width.
FONT7 = font("ABCDEFGHIJKLM", """
    .###. ####. .#### ####. ##### ##### .#### #...# ### ..### #...# #.... #...#
    #...# #...# #.... #...# #.... #.... #.... #...# .#. ...#. #..#. #.... ##.##
    #...# #...# #.... #...# #.... #.... #.... #...# .#. ...#. #.#.. #.... #.#.#
    ##### ####. #.... #...# ####. ####. #.### ##### .#. ...#. ##... #.... #.#.#
    #...# #...# #.... #...# #.... #.... #...# #...# .#. #..#. #.#.. #.... #...#
    #...# #...# #.... #...# #.... #.... #...# #...# .#. #..#. #..#. #.... #...#
    #...# ####. .#### ####. ##### #.... .###. #...# ### .##.. #...# ##### #...#
""") | font("NOPQRSTUVWXYZ", """
    #...# .###. ####. .###. ####. .#### ##### #...# #...# #...# #...# #...# #####
    ##..# #...# #...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....#
    #.#.# #...# #...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#.
    #..## #...# ####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#..
    #...# #...# #.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#...
    #...# #...# #.... #..#. #..#. ....# ..#.. #...# .#.#. ##.## #...# ..#.. #....
    #...# .###. #.... .##.# #...# ####. ..#.. .###. ..#.. #...# #...# ..#.. #####
""") | font("0123456789&!-. ", """
    .###. .#. .###. ##### ...#. ##### .###. ##### .###. .###. .##.. # ... . ..
    #...# ##. #...# ...#. ..##. #.... #.... ....# #...# #...# #..#. # ... . ..
    #..## .#. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# #.#.. # ... . ..
    #.#.# .#. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### .#... # ### . ..
    ##..# .#. ..#.. ....# ##### ....# #...# .#... #...# ....# #.#.# # ... . ..
    #...# .#. .#... #...# ...#. #...# #...# .#... #...# ...#. #..#. . ... . ..
    .###. ### ##### .###. ...#. .###. .###. .#... .###. .##.. .##.# # ... # ..
""")

# 3x5 capitals for small logos.
FONT5 = font("ABCDEFGHIJKLM", """
    .#. ##. .## ##. ### ### .## #.# ### ..# #.# #.. #...#
    #.# #.# #.. #.# #.. #.. #.. #.# .#. ..# #.# #.. ##.##
    ### ##. #.. #.# ##. ##. #.# ### .#. ..# ##. #.. #.#.#
    #.# #.# #.. #.# #.. #.. #.# #.# .#. #.# #.# #.. #...#
    #.# ##. .## ##. ### #.. .## #.# ### .#. #.# ### #...#
""") | font("NOPQRSTUVWXYZ", """
    #..# .#. ##. .#. ##. .## ### #.# #...# #...# #.# #.# ###
    ##.# #.# #.# #.# #.# #.. .#. #.# #...# #...# #.# #.# ..#
    #.## #.# ##. #.# ##. .#. .#. #.# .#.#. #.#.# .#. .#. .#.
    #..# #.# #.. ##. #.# ..# .#. #.# .#.#. ##.## #.# .#. #..
    #..# .#. #.. .## #.# ##. .#. ### ..#.. #...# #.# .#. ###
""") | font("67& -+.", """
    .## ### .#. .. ... ... .
    #.. ..# #.# .. ... .#. .
    ### .#. .#. .. ### ### .
    #.# .#. #.# .. ... .#. .
    ### .#. .## .. ... ... #
""")


def stem_widths(glyph_width, wide):
    """Column widths of a glyph when it is drawn with thick stems."""
    if not wide:
        return [1] * glyph_width
    if glyph_width == 5:
        return [2, 1, 2, 1, 2]
    if glyph_width == 3:
        return [1, 2, 1]
    return [1] * glyph_width


# ---------------------------------------------------------------- pixels
class Pix:
    """Pixels at half-cell height: pixel row p is the top (even) or bottom
    (odd) half of text row p // 2."""

    def __init__(self, rows):
        self.w = COLS
        self.h = rows * 2
        self.p = [[None] * self.w for _ in range(self.h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def text_width(self, text, font=FONT7, wide=True, gap=1, sx=1):
        w = 0
        for ch in text:
            g = font[ch]
            w += sum(stem_widths(len(g[0]), wide)) * sx + gap
        return w - gap

    def text(self, x, y, text, colour, font=FONT7, wide=True, gap=1, sy=2, shadow=None,
             outline=None, slant=0, sx=1, extrude=()):
        """Draws `text` with its top-left pixel at (x, y). `colour` is a colour
        or a function (local pixel row, absolute x) -> colour for gradients.
        `shadow` draws the ink again one pixel down and right beneath it.
        Returns the width drawn."""
        mask = set()
        cx = x
        height = len(next(iter(font.values()))) * sy
        for ch in text:
            g = font[ch]
            widths = [w * sx for w in stem_widths(len(g[0]), wide)]
            for gy, line in enumerate(g):
                px = cx
                for gx, bit in enumerate(line):
                    if bit == "#":
                        for dx in range(widths[gx]):
                            for dy in range(sy):
                                ly = gy * sy + dy
                                lean = int((height - 1 - ly) / slant) if slant else 0
                                mask.add((px + dx + lean, y + ly))
                    px += widths[gx]
            cx += sum(widths) + gap
        for dx, dy, c in extrude:
            for (px, py) in mask:
                if (px + dx, py + dy) not in mask:
                    self.set(px + dx, py + dy, c)
        self.ink(mask, y, colour, shadow, outline)
        return cx - gap - x

    def ink(self, mask, top, colour, shadow=None, outline=None):
        if outline is not None:
            for (px, py) in mask:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if (px + dx, py + dy) not in mask:
                            self.set(px + dx, py + dy, outline)
        if shadow is not None:
            for (px, py) in mask:
                if (px + 1, py + 1) not in mask:
                    self.set(px + 1, py + 1, shadow)
        for (px, py) in mask:
            c = colour(py - top, px) if callable(colour) else colour
            self.set(px, py, c)

    def sprite(self, x, y, rows, palette):
        """Pixel art from strings: each character maps through `palette`;
        characters not in it are transparent."""
        for dy, line in enumerate(rows):
            for dx, ch in enumerate(line):
                if ch in palette:
                    self.set(x + dx, y + dy, palette[ch])

    def disc(self, cx, cy, r, colour, aspect=1):
        """A filled circle of radius r pixel rows; `aspect` is how many times
        wider than tall a pixel is (2 in the 50-row mode)."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if ((x - cx) * aspect) ** 2 + (y - cy) ** 2 <= r * r:
                    c = colour(x, y) if callable(colour) else colour
                    self.set(x, y, c)


DIM = {8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 7}


def to_bg(c):
    return DIM.get(c, c)


def cell_of(t, b):
    """The cell that shows colour t in its top half and b in its bottom
    half (0 is black)."""
    if t == b:
        return None if t == 0 else (219, t, 0)
    if b == 0:
        return (223, t, 0)
    if t == 0:
        return (220, b, 0)
    if b < 8:
        return (223, t, b)
    if t < 8:
        return (220, b, t)
    return (223, t, to_bg(b))


def halves(cell):
    """The colours a cell shows in its top and bottom halves, roughly."""
    if cell is None:
        return 0, 0
    ch, fg, bg = cell
    if ch == 223:
        return fg, bg
    if ch == 220:
        return bg, fg
    if ch in (219, 178):
        return fg, fg
    return bg, bg


def inked(mask, x, row):
    """Whether either half of the cell at column x, row `row` (1-based) of a
    pixel layer is inked."""
    return mask.get(x - 1, 2 * row - 2) is not None or mask.get(x - 1, 2 * row - 1) is not None


def main_colour(look):
    """The colour a shaded cell mostly shows: its ink for the heavier shades,
    the paper under a light one."""
    ch, fg, bg = look
    return bg if ch == 176 and bg else fg


class Cells:
    def __init__(self, rows):
        self.rows = rows
        self.c = [[None] * COLS for _ in range(rows)]

    def _inked(self, pix):
        """The cells `pix` draws in, as (row, column, top, bottom): the
        colours of the two pixels a cell shows, None where one is empty."""
        for r in range(self.rows):
            for x in range(COLS):
                t = pix.get(x, 2 * r)
                b = pix.get(x, 2 * r + 1)
                if t is not None or b is not None:
                    yield r, x, t, b

    def from_pix(self, pix):
        for r, x, t, b in self._inked(pix):
            self.c[r][x] = cell_of(t or 0, b or 0)
        return self

    def overlay(self, pix):
        """Lays the pixels over the cells: an empty half of a cell takes the
        colour the cell below shows there."""
        for r, x, t, b in self._inked(pix):
            bt, bb = halves(self.c[r][x])
            self.c[r][x] = cell_of(bt if t is None else t, bb if b is None else b)
        return self

    def shade(self, mask, ramp, tone):
        """Draws the ink of `mask` by hand shading: a cell inked in both halves
        takes the look ramp[tone(column, row)] (1-based, clamped to the ramp),
        a cell inked in one half a half block in that look's main colour over
        what the cell showed."""
        for r, x, t, b in self._inked(mask):
            look = ramp[max(0, min(len(ramp) - 1, tone(x + 1, r + 1)))]
            if t is not None and b is not None:
                self.c[r][x] = look
                continue
            bt, bb = halves(self.c[r][x])
            c = main_colour(look)
            self.c[r][x] = cell_of(c if t is not None else bt, c if b is not None else bb)
        return self

    def put(self, x, y, ch, fg=7, bg=0):
        """x, y 1-based. `ch` an int (code page 437) or a one-character str."""
        if isinstance(ch, str):
            ch = cp437(ch)
        if 1 <= x <= COLS and 1 <= y <= self.rows:
            self.c[y - 1][x - 1] = None if (ch == 32 and bg == 0) else (ch, fg, bg)

    def text(self, x, y, s, fg=7, bg=0):
        for i, ch in enumerate(s):
            self.put(x + i, y, ch, fg, bg)

    def ctext(self, y, s, fg=7, bg=0):
        x = (COLS - len(s)) // 2 + 1
        self.text(x, y, s, fg, bg)
        return x

    def fancy(self, x, y, s, scheme):
        """Text coloured by character class: scheme maps 'upper', 'lower',
        'punct' to colours (the scene habit of bright capitals)."""
        for i, ch in enumerate(s):
            if ch.isupper() or ch.isdigit():
                fg = scheme["upper"]
            elif ch.islower():
                fg = scheme["lower"]
            else:
                fg = scheme["punct"]
            self.put(x + i, y, ch, fg, 0)

    def clear(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.c[y - 1][x - 1] = None

    def get(self, x, y):
        return self.c[y - 1][x - 1]


def cp437(ch):
    """The code page 437 byte of a printable ASCII character or of a glyph of
    the set's upper half (Python's own cp437 codec)."""
    o = ord(ch)
    if 32 <= o < 127:
        return o
    try:
        code = ch.encode("cp437")[0]
    except UnicodeEncodeError:
        code = 0
    if code < 128:
        raise ValueError("no code page 437 form: %r" % ch)
    return code


# ---------------------------------------------------------------- encoder
def _sgr(state, fg, bg):
    """The shortest SGR that takes `state` (fg, bg) to (fg, bg); "" if none."""
    cf, cb = state
    if (cf, cb) == (fg, bg):
        return ""
    bold, cbold = fg >= 8, cf >= 8
    inc = []
    if bold and not cbold:
        inc.append("1")
    if fg % 8 != cf % 8:
        inc.append("3%d" % ANSI[fg % 8])
    if bg != cb:
        inc.append("4%d" % ANSI[bg])
    rst = ["0"]
    if bold:
        rst.append("1")
    if fg % 8 != 7:
        rst.append("3%d" % ANSI[fg % 8])
    if bg != 0:
        rst.append("4%d" % ANSI[bg])
    if cbold and not bold:
        parts = rst
    else:
        parts = inc if len(";".join(inc)) <= len(";".join(rst)) else rst
    return "\x1b[" + ";".join(parts) + "m"


ANSI = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour -> ANSI colour number


def _choices(cell):
    """Cells that look the same as `cell`."""
    ch, fg, bg = cell
    out = [cell]
    if ch == 32 or (ch == 219 and fg == bg):
        out = [(32, f, bg) for f in range(16)]
        out.append((219, bg, 0))
        return out
    if ch == 219:
        out += [(219, fg, b) for b in range(8) if b != bg]
        if fg < 8:
            out += [(32, f, fg) for f in range(16)]
    if ch == 220 and bg != fg:
        if fg < 8:
            out.append((223, bg, fg))
    if ch == 223 and bg != fg:
        if fg < 8:
            out.append((220, bg, fg))
    if ch == 221 and fg < 8:
        out.append((222, bg, fg))
    if ch == 222 and fg < 8:
        out.append((221, bg, fg))
    return out


def encode(cells, exact_blanks=False):
    """ANSI bytes for the cell grid. With exact_blanks every empty cell is
    skipped with the cursor (it stays the screen's own blank); otherwise a
    short run of them may be written as spaces on black."""
    out = []
    state = (7, 0)
    out.append("\x1b[0m")
    for r in range(cells.rows):
        row = cells.c[r]
        last = max([i for i, c in enumerate(row) if c is not None], default=-1)
        x = 0
        while x <= last:
            c = row[x]
            if c is None:
                n = 0
                while row[x + n] is None:
                    n += 1
                fwd = "\x1b[%dC" % n if n > 1 else "\x1b[C"
                if not exact_blanks and state[1] == 0 and n <= len(fwd):
                    out.append(" " * n)
                else:
                    out.append(fwd)
                x += n
                continue
            best = None
            for cand in _choices(c):
                s = _sgr(state, cand[1], cand[2])
                if best is None or len(s) < len(best[0]):
                    best = (s, cand)
            s, cand = best
            out.append(s)
            state = (cand[1], cand[2])
            out.append(chr(cand[0]))
            x += 1
        if r == cells.rows - 1:
            break
        if last == COLS - 1:
            continue  # the cursor wrapped by itself
        out.append("\r\n")
    out.append("\x1b[0m")
    data = "".join(out).encode("latin-1")
    return data


def sauce(title, author, group, rows):
    rec = b"SAUCE00"
    rec += title.encode("ascii")[:35].ljust(35)
    rec += author.encode("ascii")[:20].ljust(20)
    rec += group.encode("ascii")[:20].ljust(20)
    rec += b"19970404"
    rec += (0).to_bytes(4, "little")  # file size, filled in by write()
    rec += bytes([1, 1])  # character, ANSi
    rec += (80).to_bytes(2, "little") + rows.to_bytes(2, "little")
    rec += (0).to_bytes(2, "little") * 2
    rec += bytes([0, 0])  # no comments, no flags
    rec += b"IBM VGA".ljust(22, b"\0")
    assert len(rec) == 128, len(rec)
    return rec


def write(path, cells, title, author, budget=None, exact_blanks=False, check=True):
    """Writes the art with its SAUCE record: the title, the author as the
    table of artists names them and their groups from it."""
    data = encode(cells, exact_blanks)
    if check:
        for b in data:
            if b in (250, 255) or (b < 32 and b not in (13, 10, 27)):
                raise SystemExit("%s: byte %d in the art" % (path, b))
    if budget is not None and len(data) > budget - 1:
        raise SystemExit("%s: %d bytes, the slot takes %d" % (path, len(data), budget - 1))
    rec = bytearray(sauce(title, author, sauce_group(author), cells.rows))
    rec[90:94] = len(data).to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(data + b"\x1a" + bytes(rec))
    return len(data)


def ramp(stops, n):
    """`n` colours running through `stops` in equal shares."""
    return [stops[min(len(stops) - 1, i * len(stops) // n)] for i in range(n)]


def gradient(stops):
    """A colour function over local pixel rows: stops is a list of colours,
    one per pixel row (the last repeats)."""
    return lambda py, px: stops[min(py, len(stops) - 1)]


def rng(seed):
    return random.Random(seed)

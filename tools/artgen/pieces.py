"""The ANSI pieces the reader streams to the console: the sixteen logos of
the art-and-stories volume, "Static Choir" and the backroom's logo. Each is
80 columns wide and at most 24 rows tall (the prompt takes row 25), and fits
its slot in the volume's data file."""

import math
import os
import sys
from typing import Callable, NamedTuple

from art import FONT5, FONT7, Cells, Pix, gradient, ramp, rng
from artists import credit
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
import manifest  # noqa: E402
from letters import (BLOWN, CONDENSED, FOXY, FROST, ITALIC, LOZENGE, NARROW, ROUND, SERIF, SHADOW,
                     STARS, STENCIL, TECHNO, TINY, WIDE, cell_width, cell_word)

MAX_ROWS = 24


def sign(cells, y, artists, colours, x=None):
    """The artist's credit as the table gives it, scene style: `colours` are
    (dim, mid, bright) for punctuation, lower case and capitals. Two artists
    are joined by " & "."""
    names = artists.split(" & ")
    text = " & ".join(names[:-1] + [credit(names[-1])]) if len(names) > 1 else credit(artists)
    if x is None:
        x = 80 - len(text) - 1
    dim, mid, hi = colours
    for i, ch in enumerate(text):
        fg = hi if ch.isupper() else mid if ch.isalnum() else dim
        cells.put(x + i, y, ch, fg)


def centred(pix, text, y, colour, font=FONT7, wide=True, sy=2, sx=1, **kw):
    w = pix.text_width(text, font, wide, gap=kw.get("gap", 1), sx=sx)
    slant = kw.get("slant", 0)
    lean = int((len(next(iter(font.values()))) * sy - 1) / slant) if slant else 0
    x = (80 - w - lean) // 2
    pix.text(x, y, text, colour, font, wide, sy=sy, sx=sx, **kw)
    return x, w


def shade_band(cells, y, x0, x1, fg, seed, density=(176, 176, 177)):
    r = rng(seed)
    for x in range(x0, x1 + 1):
        if r.random() < 0.5:
            cells.put(x, y, r.choice(density), fg)


# ------------------------------------------------------------ menu 2
def m2i1():
    """Cinder: QUILLMOOR in heavy blocks with a double-line shadow, lit from
    below like coals; sparks going up off it, ash settling under it."""
    rows = 11
    cells = Cells(rows)
    r = rng(21)
    for _ in range(22):  # sparks over the name
        cells.put(r.randint(3, 78), r.randint(1, 2), r.choice([249, 249, ord("."), ord("'")]),
                  r.choice([12, 14, 4, 6]))
    face = [14, 14, 12, 12, 4, 4]
    x = (80 - cell_width("QUILLMOOR", SHADOW)) // 2 + 1
    cell_word(cells, x, 3, "QUILLMOOR", SHADOW,
              lambda row, ch: face[row] if ch in "█▄▀" else 6 if row < 4 else 8)
    for cx in range(x, x + 74):
        if r.random() < 0.55:
            cells.put(cx, 10, r.choice([176, 176, 177]), r.choice([8, 8, 4]))
    cells.text(x, 9, "issue six", 12)
    return cells


def m2i2():
    """Halcyon: a great QM with a deep extruded shadow, sea colours."""
    pix = Pix(13)
    face = gradient(ramp([15, 11, 11, 3, 3, 9, 1], 21))
    centred(pix, "QM", 1, face, LOZENGE, wide=False, sy=3, sx=2, gap=3,
            extrude=[(3, 3, 1), (2, 2, 1), (1, 1, 9)])
    cells = Cells(13).from_pix(pix)
    cells.text(13, 6, "q u i l l", 3)
    cells.text(59, 6, "m o o r", 3)
    cells.text(14, 7, "issue six", 8)
    return cells


def m2i3():
    """Mothlight: a round lower-case quillmoor, drawn in outline like a lamp's
    filament, the moths at the edges of its glow."""
    rows = 14
    pix = Pix(rows)
    r = rng(33)
    for _ in range(14):
        x, y = r.randint(1, 78), r.randint(0, 2 * rows - 6)
        if abs(x - 40) > 30 or y < 4:
            pix.set(x, y, 7)
            pix.set(x + 2, y, 7)
            pix.set(x + 1, y + 1, 8)
    glow = gradient([15, 15, 14, 14, 14, 14, 14, 14, 14, 6, 6, 6, 6, 6, 6, 6, 6, 6])
    centred(pix, "quillmoor", 4, 0, ROUND, wide=False, sy=2, sx=1, gap=3, outline=14)
    for y in range(pix.h):  # the outline takes the glow's colour by height
        for x in range(80):
            if pix.get(x, y) == 14:
                pix.set(x, y, glow(y, x))
    cells = Cells(rows).from_pix(pix)
    for x in range(6, 76):
        d = abs(x - 40)
        if d < 34 and cells.get(x, 12) is None:
            cells.put(x, 12, 223 if d < 26 else 176, 6 if d < 14 else 4)
    cells.ctext(13, "the lamp stays lit for whoever is still reading", 6)
    return cells


def m2i4():
    """Vex: QUILL over MOOR in square techno capitals, acid green, scan
    lines through the faces and a grid between them."""
    rows = 18
    pix = Pix(rows)

    def face(py, px):
        if py % 3 == 2:
            return 2
        return 15 if py < 3 else 10
    centred(pix, "QUILL", 1, face, TECHNO, wide=False, sy=2, sx=3, gap=3, shadow=8)
    centred(pix, "MOOR", 19, face, TECHNO, wide=False, sy=2, sx=3, gap=3, shadow=8)
    cells = Cells(rows).from_pix(pix)
    for x in range(6, 76):
        if cells.get(x, 9) is None:
            cells.put(x, 9, "─" if x % 8 else "┼", 2 if abs(x - 40) > 12 else 10)
    cells.text(6, 17, "issue six", 10)
    return cells


def candle(pix, x, base, h, flicker):
    pix.rect(x, base - h, x + 2, base, 15)
    pix.rect(x + 2, base - h, x + 2, base, 7)
    pix.rect(x - 1, base + 1, x + 3, base + 1, 6)
    pix.set(x + 1, base - h - 1, 8)
    pix.set(x + 1, base - h - 2, 14)
    pix.set(x + 1, base - h - 3, 14)
    pix.set(x + 1 + flicker, base - h - 4, 12)
    pix.set(x + 1, base - h - 5 + abs(flicker), 15)
    # melted wax on the side
    pix.set(x, base - h + 2, 7)
    pix.set(x, base - h + 3, 7)


def m2i5():
    """Tallow Jack: QUILLMOOR in old-style serif capitals, gold and wax,
    between two candles, like a bill for a night's reading."""
    rows = 19
    pix = Pix(rows)
    face = gradient(ramp([15, 14, 14, 14, 6, 14, 12, 6, 6, 4], 27))
    centred(pix, "QUILLMOOR", 4, face, SERIF, wide=False, sy=3, gap=0, shadow=8)
    cells = Cells(rows).from_pix(pix)
    glow = Pix(rows)
    candle(glow, 1, 33, 6, 1)
    candle(glow, 76, 33, 9, -1)
    cells.overlay(glow)
    for x in range(1, 81):
        d = abs(x - 40.5)
        cells.put(x, 17, 196, 14 if d < 12 else 6 if d < 28 else 8)
    cells.ctext(18, "issue six ∙ poems, stories and pictures by candle-end", 6)
    return cells


def m2i6():
    """Ordinal: ISSUE SIX in violet chrome, with the number large."""
    rows = 17
    pix = Pix(rows)
    face = gradient([15, 15, 13, 13, 13, 13, 5, 15, 13, 13, 5, 5, 5, 5])
    centred(pix, "ISSUE", 2, face, shadow=8)
    centred(pix, "SIX", 18, gradient([15, 11, 11, 11, 3, 3, 3, 11, 3, 3, 1, 1, 1, 1]),
            shadow=8)
    cells = Cells(rows).from_pix(pix)
    cells.text(5, 13, "quillmoor", 13)
    cells.text(5, 14, "magazine", 5)
    cells.text(69, 13, "no. 6", 11)
    for x in range(5, 77):
        if cells.get(x, 10) is None:
            cells.put(x, 10, 196, 1 if x % 3 else 5)
    return cells


# A kestrel hovering, seen from below: swept wings with dark tips, a fanned
# tail with its black band.
KESTREL_WING = [
    "d...........................d",
    "dd.........................dd",
    ".dww.......................wwd.",
    "..wwww........bb.......wwww..",
    "...wwwwww....bbbb...wwwwww...",
    "....wwwwwwwwbbbbbwwwwwwww....",
    "......wwwwwwbbbbbwwwwww......",
    ".........wwwwbbbwwww.........",
    ".............bbb.............",
    "............bbbbb............",
    "...........kkkkkkk...........",
]


def m2i7():
    """Kestrel: QUILLMOOR in bold italics swept back like wings, wind lines
    trailing off them, under a hovering bird; open-sky blues."""
    rows = 16
    pix = Pix(rows)
    pix.sprite(25, 0, KESTREL_WING, {"w": 7, "d": 8, "b": 6, "k": 8})
    face = gradient([15, 15, 11, 11, 11, 9, 9, 11, 9, 9, 1, 1, 1, 1])
    x, w = centred(pix, "QUILLMOOR", 13, face, ITALIC, wide=False, sy=2, gap=2, slant=4,
                   shadow=8)
    for y, length in ((14, 9), (19, 6), (24, 11)):  # the wind off the letters
        for k in range(length):
            if k % 3 != 2:
                pix.set(x - 3 - k, y, 9 if k < 4 else 1)
    cells = Cells(rows).from_pix(pix)
    cells.ctext(15, "high over the moor, holding still against the wind", 9)
    return cells


def m2i8():
    """Lumen & Vex: the full-screen showpiece. The name in wide chrome
    capitals over a dusk sky in dithered bands, the moon rising behind the
    moor."""
    rows = 24
    cells = Cells(rows)
    chain = [(176, 1, 0), (177, 1, 0), (178, 1, 0), (32, 0, 1), (176, 5, 1), (177, 5, 1),
             (178, 5, 1), (32, 0, 5), (176, 13, 5), (177, 13, 5)]
    for i, step in enumerate(chain):
        for x in range(1, 81):
            cells.put(x, 11 + i, *step)
    pix = Pix(rows)
    r = rng(88)
    for _ in range(45):
        x, y = r.randint(0, 79), r.randint(0, 22)
        pix.set(x, y, r.choice([8, 8, 7, 15]))
    face = gradient(ramp([15, 15, 14, 14, 15, 13, 13, 13, 5, 15, 13, 5, 5, 1], 21))
    centred(pix, "QUILLMOOR", 1, face, WIDE, wide=False, sy=3, gap=1, shadow=8)
    pix.disc(58, 36, 7, lambda x, y: 7 if (x - 58) + (y - 36) > 5 else 15)
    for x in range(80):
        h = 36 + int(1.8 * math.sin(x / 7.0) + 1.2 * math.sin(x / 3.1 + 1))
        for y in range(h, 42):
            pix.set(x, y, 0)
    pix.sprite(12, 31, ["....##.......", "...####......", "..######.....", ".##y##y##....",
                        ".#########..."], {"#": 0, "y": 14})
    cells.overlay(pix)
    cells.ctext(21, "∙  i s s u e   s i x  ∙", 13)
    cells.ctext(22, "an art and poetry magazine for the small hours", 5)
    cells.ctext(23, "read slowly ∙ pass it on", 8)
    return cells


# ------------------------------------------------------------ menu 3
def m3i1():
    """Soot: QUILLMOOR in tall narrow capitals drawn with a burnt stick:
    dense at the top of each stroke, rubbed thin towards the bottom,
    smudges under it."""
    rows = 11
    cells = Cells(rows)
    mask = Pix(rows)
    x0, w = centred(mask, "QUILLMOOR", 0, 1, CONDENSED, wide=False, sy=1, sx=2, gap=3)
    shades = [(219, 15), (219, 15), (219, 7), (178, 7), (178, 7), (177, 7), (177, 8), (176, 8)]
    r = rng(31)
    for y in range(8):
        for x in range(80):
            if mask.get(x, y) is not None:
                ch, fg = shades[y]
                if y > 3 and r.random() < 0.2:
                    ch, fg = 176, 8
                cells.put(x + 1, y + 2, ch, fg)
    for x in range(x0 + 1, x0 + w + 1):
        if r.random() < 0.25:
            cells.put(x, 10, 176, 8)
    cells.text(x0 + 1, 1, "issue six", 8)
    return cells


def m3i2():
    """Ferrous: QUILLMOOR cut as stencils out of rusted plate, a plate a
    letter, riveted at the corners."""
    rows = 11
    cells = Cells(rows)
    x = 3
    r = rng(5)
    for letter in "QUILLMOOR":
        glyph = STENCIL[letter]
        w = len(glyph[0])
        for yy in range(9):
            for xx in range(w + 2):
                rust = r.random() < 0.18
                cells.put(x + xx, 1 + yy, 177 if rust else 219, 4 if rust else 6 if yy < 6 else 4,
                          6 if rust else 0)
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == "#":
                    cells.put(x + 1 + gx, 2 + gy, " ")
        for cx, cy in ((x, 1), (x + w + 1, 1), (x, 9), (x + w + 1, 9)):
            cells.put(cx, cy, "o", 7, 6)
        x += w + 3
    cells.ctext(10, "issue six ∙ cast in iron, left out in the rain", 6)
    return cells


def m3i3():
    """Marrowind: a small cold logo, frost at the foot of it."""
    rows = 10
    pix = Pix(rows)
    x, w = centred(pix, "QM6", 1, gradient([15, 15, 11, 11, 11, 3, 3, 11, 3, 3, 3, 1, 1, 1]), FROST,
                   gap=3, shadow=1)
    cells = Cells(rows).from_pix(pix)
    for cx in range(x - 2, x + w + 4):
        cells.put(cx, 9, 176 if cx % 3 else 177, 3)
    cells.text(x + w + 4, 4, "quillmoor", 11)
    cells.text(x + w + 4, 5, "issue six", 3)
    return cells


def m3i6():
    """Halcyon: the smallest, for a small slot: a kingfisher on a reed over
    the water, the name in little letters beside it."""
    rows = 5
    pix = Pix(rows)
    bird = ["..bb....", ".bbwb...", "bbbbbbbb", ".oooob..", "..oobbb.", "...o..bb"]
    pix.sprite(24, 1, bird, {"b": 11, "w": 15, "o": 6})
    pix.rect(22, 7, 34, 7, 2)
    x = 38
    for ch in "quillmoor":
        glyph = TINY[ch]
        pix.sprite(x, 2, [line.replace("#", "c") for line in glyph], {"c": 11})
        pix.sprite(x, 5, [line.replace("#", "c") for line in glyph[-1:]], {"c": 3})
        x += len(glyph[0]) + 1
    cells = Cells(rows).from_pix(pix)
    for cx in range(18, 64):
        if cells.get(cx, 5) is None and cx < 36:
            cells.put(cx, 5, "~" if cx % 3 else "-", 3 if cx % 2 else 1)
    return cells


def m3i4():
    """Quiet Ray: Q6 with light falling through it in rays."""
    rows = 12
    cells = Cells(rows)
    for y in range(1, 12):
        for x in range(1, 81):
            d = (x + 2 * y) % 10
            if 18 < x < 72 and d in (0, 1):
                cells.put(x, y, 176 if d else 177, 9 if y < 6 else 1)
    pix = Pix(rows)
    centred(pix, "Q6", 1, gradient(ramp([15, 15, 9, 9, 1], 24)), NARROW, wide=False, sy=3, sx=2,
            gap=5, shadow=8)
    cells.overlay(pix)
    cells.text(6, 10, "quillmoor", 9)
    cells.text(6, 11, "issue six", 1)
    return cells


def m3i5():
    """Glasswing: QUILL in glass: a rim lit from the top left round a clear
    body with a glint across it, the rest of the name etched below."""
    rows = 15
    pix = Pix(rows)
    mask_pix = Pix(rows)
    centred(mask_pix, "QUILL", 1, 1, BLOWN, wide=False, sy=3, sx=2, gap=3)
    inside = lambda x, y: mask_pix.get(x, y) is not None  # noqa: E731
    for y in range(mask_pix.h):
        for x in range(80):
            if not inside(x, y):
                continue
            lit = not inside(x - 1, y) or not inside(x, y - 1)
            dark = not inside(x + 1, y) or not inside(x, y + 1)
            if lit:
                pix.set(x, y, 15 if y < 12 else 11)
            elif dark:
                pix.set(x, y, 3)
            elif (x - 2 * y) % 23 in (0, 1):
                pix.set(x, y, 11)
            elif (x - 2 * y) % 23 == 2:
                pix.set(x, y, 3)
    cells = Cells(rows).from_pix(pix)
    cells.ctext(13, "m   o   o   r", 11)
    cells.ctext(14, "clear as a wing held up to the lamp", 3)
    return cells


def m3i7():
    """Umber Fox: MOOR in autumn browns, a fox's ears on the first O."""
    rows = 15
    pix = Pix(rows)
    face = gradient(ramp([15, 14, 14, 6, 6, 12, 6, 4], 21))
    x, w = centred(pix, "MOOR", 7, face, FOXY, sy=3, sx=2, gap=2, shadow=8)
    ox = x + 18  # the first O
    for k in range(6):
        y = 6 - k
        pix.rect(ox, y, ox + 5 - k, y, 6)
        pix.rect(ox + 10 + k, y, ox + 15, y, 6)
        if 1 <= k <= 3:
            pix.set(ox + 1, y, 0)
            pix.set(ox + 14, y, 0)
    cells = Cells(rows).from_pix(pix)
    cells.ctext(15, "quillmoor ∙ issue six", 6)
    return cells


def m3i8():
    """Cobalt Sky: QUILLMOOR as constellations in the night sky, a star at
    each corner of each letter and faint lines between them."""
    rows = 15
    cells = Cells(rows)
    for x in range(1, 81):
        cells.put(x, 1, 176, 1)
        cells.put(x, 13, 176, 1)
    r = rng(8)
    for _ in range(40):
        cells.put(r.randint(1, 80), r.randint(2, 12), 249, r.choice([1, 1, 9]))
    x0, top, sx, sy = 5.0, 2.5, 1.2, 1.6
    for letter in "QUILLMOOR":
        strokes = STARS[letter]
        width = max(p[0] for stroke in strokes for p in stroke)
        for stroke in strokes:
            for (ax, ay), (bx, by) in zip(stroke, stroke[1:]):
                # The line between two stars, in the character its slope wants.
                dx, dy = (bx - ax) * sx, (by - ay) * sy
                ch = "─" if abs(dy) < 0.3 * abs(dx) else "│" if abs(dx) < 0.3 * abs(dy) else \
                    "\\" if dx * dy > 0 else "/"
                steps = int(max(abs(dx), abs(dy))) * 2 + 1
                for k in range(1, steps):
                    t = k / steps
                    cells.put(round(x0 + ax * sx + dx * t), round(top + ay * sy + dy * t), ch, 1 if
                              ch in "─│" else 9)
            for ax, ay in stroke:
                cells.put(round(x0 + ax * sx), round(top + ay * sy), "*", 15)
        x0 += width * sx + 2.6
    cells.ctext(14, "the sky over the issue, deep blue and wide awake", 9)
    return cells


# ------------------------------------------------------------ the volumes
def static_choir():
    """Umber Fox: "Static Choir". Voices between the stations: the title in
    scan lines over a field of static, the lines dropping out here and there."""
    rows = 18
    cells = Cells(rows)
    r = rng(12)
    for y in range(1, 17):
        for x in range(1, 81):
            if r.random() < 0.08:
                cells.put(x, y, r.choice([176, 176, 177, 249]), r.choice([8, 8, 7]))
    pix = Pix(rows)

    def scan(py, px):
        if py % 5 == 4:
            return None
        return 15 if py < 3 else 7 if py < 9 else 8

    centred(pix, "STATIC", 1, scan)
    centred(pix, "CHOIR", 17, scan)
    cells.overlay(pix)
    cells.ctext(17, "voices between the stations", 7)
    return cells


def backroom():
    """Glasswing [QM]: the backroom's own logo, lamp-warm on dark wood."""
    rows = 13
    cells = Cells(rows)
    pix = Pix(rows)
    face = gradient([15, 14, 14, 14, 6, 6, 6, 14, 6, 6, 6, 6, 6, 6])
    centred(pix, "BACKROOM", 3, face, shadow=8)
    cells.from_pix(pix)
    for x in range(4, 78):
        cells.put(x, 1, 220, 6 if 20 < x < 60 else 8)
        cells.put(x, 11, 223, 6 if 20 < x < 60 else 8)
    cells.ctext(12, "quillmoor six ∙ the room at the back", 7)
    return cells


class Piece(NamedTuple):
    """A piece's maker, its title, its artists and their signature's colours
    (see `sign`). `draw` signs the piece on its last row, at the right or from
    column `sign_x`. The bytes it may take are its slot's in the issue's
    manifest (`budget`)."""
    make: Callable[[], Cells]
    title: str
    artist: str
    ink: tuple
    sign_x: int | None = None


PIECES = {  # by path under content/volumes
    "QMR7/m2i1": Piece(m2i1, "Quillmoor logo", "Cinder", (4, 12, 14)),
    "QMR7/m2i2": Piece(m2i2, "QM", "Halcyon", (1, 3, 11)),
    "QMR7/m2i3": Piece(m2i3, "Quillmoor in lamplight", "Mothlight", (4, 12, 14)),
    "QMR7/m2i4": Piece(m2i4, "Quill over Moor", "Vex", (2, 10, 15)),
    "QMR7/m2i5": Piece(m2i5, "Candle-end", "Tallow Jack", (8, 6, 14)),
    "QMR7/m2i6": Piece(m2i6, "Issue Six", "Ordinal", (5, 13, 15)),
    "QMR7/m2i7": Piece(m2i7, "Hover", "Kestrel", (1, 9, 15)),
    "QMR7/m2i8": Piece(m2i8, "Dusk over Quillmoor", "Lumen & Vex", (5, 13, 15)),
    "QMR7/m3i1": Piece(m3i1, "Smoke and ash", "Soot", (8, 7, 15)),
    "QMR7/m3i2": Piece(m3i2, "Iron", "Ferrous", (8, 6, 7)),
    "QMR7/m3i3": Piece(m3i3, "QM6", "Marrowind", (1, 3, 11)),
    "QMR7/m3i4": Piece(m3i4, "Q6", "Quiet Ray", (1, 9, 15)),
    "QMR7/m3i5": Piece(m3i5, "Glass", "Glasswing", (3, 11, 15)),
    "QMR7/m3i6": Piece(m3i6, "qm", "Halcyon", (3, 11, 11), sign_x=38),
    "QMR7/m3i7": Piece(m3i7, "Moor", "Umber Fox", (6, 12, 14)),
    "QMR7/m3i8": Piece(m3i8, "Cobalt", "Cobalt Sky", (1, 9, 15)),
    "QMR12/m1i2": Piece(static_choir, "Static Choir", "Umber Fox", (8, 7, 15)),
    "QMR22/m1i2": Piece(backroom, "The Backroom", "Glasswing", (8, 6, 14)),
}


def budget(key):
    """The bytes the piece's record may take in its volume's data file, its
    end marker included; None where its slot is open."""
    global _budgets
    if _budgets is None:
        _budgets = manifest.piece_budgets(manifest.load(manifest.default_manifest()))
    return _budgets.get(key)


_budgets = None


def draw(key):
    """The piece at `key`, signed."""
    piece = PIECES[key]
    cells = piece.make()
    sign(cells, cells.rows, piece.artist, piece.ink, piece.sign_x)
    return cells

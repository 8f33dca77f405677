"""The ANSI pieces the reader streams to the console: the sixteen logos of
the art-and-stories volume, "Static Choir" and the backroom's logo. Each is
80 columns wide and at most 24 rows tall (the prompt takes row 25), and fits
its slot in the volume's data file."""

import math
import os
import sys
from typing import Callable, NamedTuple

from art import FONT5, FONT7, Cells, Pix, gradient, inked, ramp, rng
from artists import credit
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
import manifest  # noqa: E402
from letters import (BLOCK, BLOWN, CONDENSED, FOXY, FROST, ITALIC, LOZENGE, NARROW, ROUND, SERIF,
                     STARS, STENCIL, TECHNO, TINY, WIDE, block_word)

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
    face = [4, 12, 12, 14, 14, 15]
    w = sum(len(BLOCK[ch][0]) for ch in "QUILLMOOR") + 2 * 8 + 1
    x = (80 - w) // 2 + 1
    block_word(cells, x, 3, "QUILLMOOR", BLOCK, lambda row, col: face[row], 6)
    for cx in range(x, x + w):
        if r.random() < 0.45:
            cells.put(cx, 10, r.choice([176, 176, 177]), r.choice([8, 8, 4]))
    cells.text(x, 1, "issue six", 12)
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


def candle(cells, x, base, h, lean):
    """A candle three pixels wide in its stick, the flame over it in a halo of
    its light and wax run down the side it leans from; x is its left edge and
    base its foot, in pixels."""
    tip = base - h - 6
    for dy, reach in ((0, 1), (1, 2), (2, 2), (3, 1)):  # the halo, in cells
        for dx in range(-reach, reach + 1):
            near = abs(dx) + abs(dy - 1.5) < 2
            cells.put(x + 2 + dx, tip // 2 + dy, 176, 14 if near else 6)
    pix = Pix(cells.rows)
    pix.rect(x, base - h, x + 2, base, 15)
    pix.rect(x + 2, base - h, x + 2, base, 7)
    pix.rect(x - 1, base + 1, x + 3, base + 1, 6)
    pix.rect(x - 2, base + 2, x + 4, base + 2, 6)
    pix.set(x + 1, base - h - 1, 8)  # the wick
    pix.sprite(x, tip, [".r." if lean > 0 else ".r.", ".y.", "yWy", "yWy", ".y."],
               {"r": 12, "y": 14, "W": 15})
    for dy in (3, 4, 5, 8):
        pix.set(x if lean > 0 else x + 2, base - h + dy, 7)
    cells.overlay(pix)


# Gold leaf by candlelight, from the lit edge to the far side of a stem.
GOLD = [(219, 15, 0), (219, 14, 0), (178, 14, 6), (177, 14, 6), (219, 6, 0), (178, 6, 4),
        (177, 6, 4), (219, 4, 0), (176, 4, 0)]


def m2i5():
    """Tallow Jack: QUILLMOOR in condensed old-style capitals, gold leaf lit by
    the two candles that burn at either end of it, like a bill for a night's
    reading."""
    rows = 15
    mask = Pix(rows)
    top = 3
    centred(mask, "QUILLMOOR", top, 1, SERIF, wide=False, sy=1, gap=1)
    # Gold leaf shines like chrome: bright at the top, darker where it turns
    # from the light, bright again under that, then down into the brown.
    bands = {2: 0, 3: 1, 4: 2, 5: 3, 6: 1, 7: 2, 8: 3, 9: 4, 10: 5, 11: 6, 12: 2}

    def tone(x, row):
        left = x < 41  # the nearer candle lights that edge of a stem
        toward = x - 1 if left else x + 1
        return bands.get(row, 7) - (not inked(mask, toward, row))
    cells = Cells(rows).shade(mask, GOLD, tone)
    for x in range(6, 76):
        d = abs(x - 40.5)
        cells.put(x, 13, 196, 14 if d < 12 else 6 if d < 28 else 8)
    candle(cells, 1, 23, 15, 1)
    candle(cells, 76, 23, 12, -1)
    rule_ends = "\u2219 \u2500\u2500  "
    x = cells.ctext(1, rule_ends + "a bill for the night's reading" + rule_ends[::-1], 6)
    cells.text(x + len(rule_ends), 1, "a bill for the night's reading", 14)
    cells.ctext(14, "issue six \u2219 poems, stories and pictures by candle-end", 6)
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


# A kestrel hovering, seen from below: long pointed wings held out flat
# with their dark tips, the pale underwing barred, the body buff and
# streaked, and the tail fanned wide against the wind with its black band.
KESTREL_BELOW = [
    "................hh................",
    "...............hmmh...............",
    "........wwwwwwwbbbbwwwwwww........",
    "...kdwwwwwdwwwbbbbbbwwwdwwwwwdk...",
    "kkkdwwwwwwwwwwbbsbbbwwwwwwwwwwdkkk",
    "..kkkkddwwwwwwbbbsbbwwwwwwddkkkk..",
    "........kkkkkkbbsbbbkkkkkk........",
    "...............bbsb...............",
    "...............tttt...............",
    "..............tTttTt..............",
    ".............ttTttTtt.............",
    "............tttTttTttt............",
    "............kkkkkkkkkk............",
    ".............wwwwwwww.............",
]

# Open sky, from the lit top of a letter down into the blue.
SKY = [(219, 15, 0), (178, 15, 3), (219, 11, 0), (178, 11, 3), (177, 11, 1), (219, 9, 0),
       (178, 9, 1), (177, 9, 1), (219, 1, 0), (176, 1, 0)]


def m2i7():
    """Kestrel: QUILLMOOR in bold italics swept back like wings, the wind
    trailing off them, under a kestrel hovering with its tail fanned; open-sky
    blues."""
    rows = 17
    pix = Pix(rows)
    pix.sprite(23, 0, KESTREL_BELOW, {"w": 7, "d": 8, "k": 8, "h": 7, "m": 8, "b": 6, "s": 4,
                                      "t": 7, "T": 8})
    mask = Pix(rows)
    top = 16
    x0, w = centred(mask, "QUILLMOOR", top, 1, ITALIC, wide=False, sy=1, gap=1, slant=4)
    rise = {9: 0, 10: 2, 11: 3, 12: 5, 13: 6, 14: 8}

    def tone(x, row):
        return rise.get(row, 8) - (not inked(mask, x - 1, row))
    cells = Cells(rows).from_pix(pix).shade(mask, SKY, tone)
    r = rng(7)
    for row, length in ((9, 10), (11, 7), (13, 12), (14, 5)):  # the wind off the letters
        x = x0 - 1 + (14 - row) // 2
        for k in range(length):
            if r.random() < 0.85:
                cells.put(x - k, row, 196, 11 if k < 3 else 9 if k < 7 else 1)
    for row, x, length in ((2, 6, 12), (4, 66, 9), (6, 3, 7)):
        for k in range(length):
            cells.put(x + k, row, 196, 1 if k % 4 else 9)
    cells.ctext(16, "high over the moor, holding still against the wind", 9)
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


# Cast iron: lit along its top, dark underneath, the rust in it.
IRON = [(219, 15, 0), (219, 7, 0), (176, 8, 7), (177, 8, 7), (178, 8, 7), (219, 8, 0),
        (178, 8, 6), (177, 6, 0)]


def m3i2():
    """Ferrous: QUILLMOOR in heavy stencil capitals cast in iron and bolted
    between two girders, the rust running down out of them."""
    rows = 12
    mask = Pix(rows)
    top = 2
    x0, w = centred(mask, "QUILLMOOR", top, 1, STENCIL, wide=False, sy=1, gap=1)
    r = rng(5)
    rusty = {x for x in range(x0, x0 + w + 1) if r.random() < 0.2}

    def tone(x, row):
        if x in rusty and row > 5:
            return 6 + (row > 7)
        t = {2: 1, 3: 1, 4: 2, 5: 3, 6: 3, 7: 4, 8: 4}[row]
        return t - (not inked(mask, x - 1, row) and row < 5)
    cells = Cells(rows).shade(mask, IRON, tone)
    for row, ch in ((1, 223), (9, 220)):  # the girders, riveted
        for x in range(x0 - 1, x0 + w + 3):
            rivet = (x - x0) % 8 == 3
            cells.put(x, row, 254 if rivet else ch, 8 if rivet else 7)
    for x in range(x0, x0 + w + 1):  # rust run down off the lower girder
        if (x - x0) % 8 in (2, 3, 4) and r.random() < 0.5:
            cells.put(x, 10, 176, 6 if r.random() < 0.6 else 4)
    cells.ctext(11, "issue six \u2219 cast in iron, left out in the rain", 6)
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


# A kingfisher perched, from the side, facing the way it will dive: the long
# dark bill, the orange cheek and white neck patch, the blue back and tail,
# the orange breast, the red feet.
KINGFISHER = [
    "....dddd.......",
    "...dccccd......",
    "...dcc.cdKKKKKK",
    "..dwoooooK.....",
    "..ddwooo.......",
    ".dcdoooo.......",
    ".dcdoooo.......",
    "dcddooo........",
    "dcd.ooo........",
    "dd...rr........",
    "d....r.r.......",
]


def m3i6():
    """Halcyon: the smallest, for a small slot: a kingfisher on a branch over
    the water, and qm beside it, the q's tail dipping into the water."""
    rows = 8
    pix = Pix(rows)
    pix.sprite(25, 1, KINGFISHER, {"c": 11, "d": 3, "K": 8, "o": 6, "w": 15, "r": 12})
    pix.rect(22, 12, 37, 12, 6)  # the branch it sits on, out over the water
    pix.set(38, 11, 6)
    pix.text(44, 5, "qm", 11, TINY, wide=False, sy=1, gap=2)
    cells = Cells(rows).from_pix(pix)
    for x in range(20, 62):
        if cells.get(x, 7) is None:
            cells.put(x, 7, 247, 3)
    return cells


# Blue light, from where a ray falls on a stroke to the stroke in the dark.
RAY = [(219, 15, 0), (178, 15, 1), (219, 9, 0), (178, 9, 1), (177, 9, 1), (219, 1, 0),
       (177, 1, 0), (176, 1, 0)]


def m3i4():
    """Quiet Ray: Q6 in tall narrow letters, the light falling through the
    dark across them in rays and lighting them where it falls."""
    rows = 17
    mask = Pix(rows)
    top = 1
    centred(mask, "Q6", top, 1, NARROW, wide=False, sy=1, gap=5)

    def ray(x, row):  # the rays fall from the top left
        return (x - 2 * row) % 16 in (0, 1, 2, 3)

    def tone(x, row):
        if ray(x, row):
            return (x - 2 * row) % 16 // 2
        return 2 + inked(mask, x - 1, row) + (5 < row < 12)
    cells = Cells(rows)
    for y in range(1, 16):
        for x in range(1, 81):
            if ray(x, y) and 12 < x - y // 2 < 70:
                cells.put(x, y, 176, 9 if (x - 2 * y) % 16 == 1 else 1)
    cells.shade(mask, RAY, tone)
    cells.text(6, 14, "quillmoor", 9)
    cells.text(6, 15, "issue six", 1)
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

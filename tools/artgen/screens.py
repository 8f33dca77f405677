"""The 80x25 full-screen pictures: the opener's launcher and closing screens
and the reader's article frame. Their fixed fields (rules, entry numbers,
labels, blank areas) are where the programs write."""

import math

from art import (FONT5, FONT7, Cells, Pix, gradient, rng, write)
from artists import credit

MAG_FACE = [15, 13, 13, 13, 13, 13, 5, 15, 13, 13, 5, 5, 5, 5]


def rule(cells, y, x0, x1, ch, ramp):
    """A horizontal rule whose colour runs through `ramp` from both ends to
    the middle."""
    n = x1 - x0 + 1
    for i in range(n):
        d = min(i, n - 1 - i)
        cells.put(x0 + i, y, ch, ramp[min(d * len(ramp) // (n // 2 + 1), len(ramp) - 1)])


def keys_line(cells, y, parts, x=None):
    """A line of (text, colour) parts, centred unless x is given."""
    total = sum(len(t) for t, _ in parts)
    if x is None:
        x = (80 - total) // 2 + 1
    for t, c in parts:
        cells.text(x, y, t, c)
        x += len(t)
    return x


def stars(pix, rect, n, seed, colours=(8, 7, 15)):
    r = rng(seed)
    x0, y0, x1, y1 = rect
    for _ in range(n):
        x, y = r.randint(x0, x1), r.randint(y0, y1)
        if pix.get(x, y) is None:
            pix.set(x, y, r.choice(colours))


def launcher(path):
    pix = Pix(25)
    w = pix.text_width("QUILLMOOR")
    x = (80 - w) // 2
    pix.text(x, 1, "QUILLMOOR", gradient(MAG_FACE), shadow=8)
    w2 = pix.text_width("ISSUE SIX", FONT5, wide=True, gap=1)
    x2 = (80 - w2) // 2
    pix.text(x2, 19, "ISSUE SIX", gradient([15, 11, 11, 3, 3]), FONT5, wide=True, sy=1)
    cells = Cells(25).from_pix(pix)
    # The flourishes either side of the issue number: a line that thickens
    # into shade towards it.
    left = "─" * 13 + " ░▒▓"
    shade = [8] * 6 + [5] * 7 + [5, 5, 5, 13]
    for i, ch in enumerate(left):
        cells.put(x2 - len(left) - 1 + i, 11, ch, shade[i])
        cells.put(x2 + w2 + len(left) + 1 - i, 11, ch, shade[i])
    cells.ctext(9, "an art & poetry magazine of the small hours", 5)
    mark = credit("Ordinal")
    name, _, groups = mark.partition(" ")
    cells.text(80 - len(mark), 13, name, 8)
    cells.text(80 - len(groups), 13, groups, 5)
    rule(cells, 14, 1, 80, "─", [8, 8, 5, 5, 13, 13, 15])
    rule(cells, 22, 1, 80, "─", [8, 8, 5, 5, 13, 13, 15])
    for n in range(1, 8):
        cells.put(25, 14 + n, str(n), 13)
        cells.put(27, 14 + n, 254, 5)
    keys_line(cells, 23, [("Choose with the ", 7), ("arrow keys", 15), (" or a ", 7),
                          ("number", 15), (", open with ", 7), ("Enter", 15), (", ", 7),
                          ("Esc", 15), (" quits.", 7)])
    keys_line(cells, 24, [("Each section holds a different set of poems.", 5)])
    rule(cells, 25, 1, 79, "─", [8, 8, 8, 5])
    return write(path, cells, "Quillmoor Six: launcher", "Ordinal", exact_blanks=True, check=False)


def moor(pix, top, bottom, seed, far=5, near=1):
    """Rolling moorland under a night sky: a far ridge and a near one."""
    for x in range(80):
        f = top + 3 + int(2.2 * math.sin(x / 9.0 + seed) + 1.3 * math.sin(x / 4.1 + 2 * seed))
        for y in range(f, bottom):
            pix.set(x, y, far)
        n = top + 7 + int(2.0 * math.sin(x / 13.0 + 1.7 + seed) + 1.0 * math.sin(x / 5.3))
        for y in range(n, bottom):
            pix.set(x, y, near)


COTTAGE = [
    "......##.....",
    ".....####....",
    "....######...",
    "...########..",
    "..##########.",
    "...#y##y##y#.",
    "...########..",
]


def closer(path):
    rows = 25
    pix = Pix(rows)
    # Sky, moon and moor fill text rows 1 to 11.
    stars(pix, (0, 0, 79, 14), 60, 11, colours=(8, 8, 7, 15))
    pix.disc(64, 7, 5.2, lambda x, y: 15 if (x - 62) ** 2 + (y - 5) ** 2 > 6 else 7)
    pix.disc(66.5, 5.5, 4.6, None)  # carves the crescent
    moor(pix, 12, 22, 3)
    pix.sprite(14, 11, COTTAGE, {"#": 8, "y": 14})
    # Ground below the hills fades out into the text area.
    cells = Cells(rows).from_pix(pix)
    for x in range(1, 81):
        cells.put(x, 12, 178 if x % 3 else 177, 1)
        cells.put(x, 13, 176 if x % 2 else 177, 1)
        if x % 3 == 0:
            cells.put(x, 14, 176, 1)
    quote = ["\"A poem is a lamp left burning in a window",
             "for someone you have not met yet.\""]
    cells.ctext(15, quote[0], 15)
    cells.ctext(16, quote[1], 15)
    cells.ctext(18, "-- from the editors' notebook", 8)
    name = "Q U I L L M O O R   M A G A Z I N E   ∙   I S S U E   S I X"
    x = cells.ctext(20, name, 13)
    ramp = [5, 13, 13, 15, 13, 13, 5]
    for i, ch in enumerate(name):
        if ch != " ":
            cells.put(x + i, 20, ch, ramp[i * len(ramp) // len(name)])
    keys_line(cells, 23, [("∙ ", 8), ("∙ ", 5), ("press any key", 13), (" ∙", 5), (" ∙", 8)])
    return write(path, cells, "Quillmoor Six: closing", "Mothlight", exact_blanks=True, check=False)


def frame(path):
    cells = Cells(25)
    top = [8, 5, 5, 13, 13, 15]
    rule(cells, 1, 2, 79, "═", top)
    rule(cells, 4, 2, 79, "═", top)
    cells.put(2, 1, "╔", 5)
    cells.put(79, 1, "╗", 5)
    cells.put(2, 4, "╚", 5)
    cells.put(79, 4, "╝", 5)
    for y in (2, 3):
        cells.put(2, y, "║", 5)
        cells.put(79, y, "║", 5)
        cells.put(22, y, "│", 8)
    cells.put(22, 1, "╤", 5)
    cells.put(22, 4, "╧", 5)
    ramp = [5, 13, 13, 15, 15, 13, 13, 5, 5]
    for i, ch in enumerate("QUILLMOOR"):
        cells.put(4 + 2 * i, 2, ch, ramp[i])
    cells.fancy(4, 3, "∙ issue  six ∙", {"upper": 15, "lower": 8, "punct": 5})
    label = {"upper": 15, "lower": 7, "punct": 8}
    cells.fancy(24, 2, "Author:", label)
    cells.fancy(24, 3, "Title: ", label)
    cells.fancy(64, 3, "Read:", label)
    cells.put(73, 3, "%", 13)
    cells.put(64, 2, "∙", 5)
    cells.fancy(66, 2, "read slowly", {"upper": 15, "lower": 8, "punct": 8})
    cells.put(78, 2, "∙", 5)
    # The footer bar: a half-block lip over a magenta band that names the keys.
    for x in range(2, 80):
        cells.put(x, 22, "▄", 5)
        cells.put(x, 23, " ", 5, 5)
    cells.put(2, 22, "▄", 8)
    cells.put(79, 22, "▄", 8)
    on = lambda x, s, fg: cells.text(x, 23, s, fg, 5)  # noqa: E731
    on(4, "Quillmoor Magazine", 15)
    on(23, "∙", 13)
    on(25, "Issue Six", 13)
    on(38, "ESC", 15)
    on(42, "quits", 7)
    on(52, "UP", 15)
    on(54, "/", 7)
    on(55, "DOWN", 15)
    on(60, "scroll", 7)
    on(74, "∙∙∙", 13)
    return write(path, cells, "Quillmoor Six: reader frame", "Glasswing",
                 exact_blanks=True, check=False)

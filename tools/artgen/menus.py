"""The seven main menu pictures, one a volume. They fill rows 1 to 25 of the
80x50 mode (square cells, so the half blocks make square pixels); the lower
half stays blank for the pop-up menu and the toolbar."""

import math

from art import FONT5, Cells, Pix, gradient, rng, write
from screens import keys_line, rule, stars

ROWS = 25

# Dithered bands from one background colour to the next: each step is
# (shade character, foreground, background).
CHAINS = {
    "magenta": [None, (176, 1, 0), (177, 1, 0), (178, 1, 0), (32, 0, 1), (176, 5, 1), (177, 5, 1),
                (178, 5, 1), (32, 0, 5), (176, 13, 5), (177, 13, 5), (178, 13, 5)],
    "plum": [None, (176, 1, 0), (177, 1, 0), (178, 1, 0), (32, 0, 1), (176, 5, 1), (177, 5, 1),
             (178, 5, 1), (32, 0, 5), (176, 13, 5), (177, 13, 5), (178, 13, 5)],
    "red": [None, (176, 4, 0), (177, 4, 0), (178, 4, 0), (32, 0, 4), (176, 12, 4), (177, 12, 4),
            (178, 12, 4), (219, 12, 4), (176, 14, 4), (177, 14, 4), (178, 14, 4)],
    "night": [None, None, (176, 1, 0), (176, 1, 0), (177, 1, 0), (177, 1, 0), (178, 1, 0),
              (178, 1, 0), (32, 0, 1), (32, 0, 1), (176, 5, 1), (177, 5, 1)],
    "smoke": [None, None, (176, 1, 0), (176, 1, 0), (177, 1, 0), (178, 1, 0), (32, 0, 1),
              (176, 5, 1), (177, 5, 1), (178, 5, 1), (32, 0, 5), (176, 13, 5)],
}

# Logo faces for the tall (three pixels a font row) menu logos: a bright
# top, the body, a chrome line and the darker lower half.
LOGOS = {
    "magenta": [15, 13, 13, 13, 13, 13, 5, 15, 13, 13, 5, 5, 5, 5],
    "red": [15, 14, 14, 12, 12, 12, 4, 14, 12, 12, 4, 4, 4, 4],
    "violet": [15, 11, 11, 9, 9, 9, 1, 15, 13, 13, 5, 5, 5, 1],
    "plum": [15, 15, 13, 13, 13, 5, 5, 13, 13, 5, 5, 5, 1, 1],
    "ice": [15, 15, 7, 7, 7, 7, 8, 15, 7, 7, 8, 8, 8, 8],
}
SKY_TOP = 9  # the scene fills rows 9 to 21 (pixel rows 16 to 43)


def sky(cells, top, chain, rows=13):
    for i in range(rows):
        step = chain[i * len(chain) // rows]
        if step is None:
            continue
        for x in range(1, 81):
            cells.put(x, top + i, *step)


def logo(pix, name, shadow=8, text="QUILLMOOR"):
    w = pix.text_width(text)
    pix.text((80 - w) // 2, 1, text, gradient(LOGOS[name]), sy=2, shadow=shadow)


def ridge(pix, y0, amp, period, phase, colour, bottom, jag=0, seed=0):
    r = rng(seed)
    for x in range(80):
        h = y0 + int(amp * math.sin(x / period + phase) + amp / 2 * math.sin(x / (period / 2.7)))
        if jag:
            h += r.randint(-jag, jag)
        for y in range(h, bottom):
            pix.set(x, y, colour)


def title(pix, x, y, text, colour=15, outline=None, wide=True):
    return pix.text(x, y, text, gradient([15, colour, colour, colour, colour]), FONT5,
                    wide=wide, sy=1, outline=outline)


def footer(cells, credit, artist, scheme=(5, 13, 15)):
    dim, mid, hi = scheme
    keys_line(cells, 23, [(credit, mid), ("  ∙  ", dim), ("art by ", dim), (artist, hi)])
    keys_line(cells, 25, [("move with the ", 7), ("arrow keys", hi), ("  ∙  ", dim),
                          ("Enter", hi), (" opens", 7), ("  ∙  ", dim), ("Esc", hi),
                          (" quits", 7)])
    rule(cells, 24, 10, 71, "─", [0, 8, 8, dim, dim, mid])


KESTREL = [
    "#...............#",
    "##.............##",
    ".###....#....###.",
    "..#####.#.#####..",
    "....#########....",
    "......#####......",
    ".......###.......",
    "........#........",
]

# A fox's face, drawn at half height: each line is doubled.
FOX = [
    "u...........u",
    "uu.........uu",
    "udu.......udu",
    "uddu.....uddu",
    "udduuuuuuuddu",
    "uuuuuuuuuuuuu",
    "uuwkuuuuukwuu",
    ".uwwuuuuuwwu.",
    ".wwwuuuuuwww.",
    "..wwwuuuwww..",
    "...wwwkwww...",
    "....wwwww....",
    ".....www.....",
]


LAMP = [
    "...###...",
    "..#####..",
    ".#yyyyy#.",
    ".#ywwwy#.",
    ".#yyyyy#.",
    "..#####..",
    "...###...",
    "....#....",
]

MOTH = [
    "w.w",
    ".#.",
]

# A door left ajar: the leaf swung in on the left, lamplight in the gap.
DOOR = ["#############"] + [
    "#" + "dd" + "d" * (4 - i // 9) + "w" + "y" * (4 + i // 9) + "#" for i in range(17)
] + ["#############"]
DOOR[9] = DOOR[9][:2] + "k" + DOOR[9][3:]


QUILL = [
    "..............ww",
    "............wwwl",
    "..........wwwll.",
    "........wwwwll..",
    ".......wwwwll...",
    "......wwwwll....",
    ".....wwwll......",
    "....wwwll.......",
    "...wwll.........",
    "...wl...........",
    "..wl............",
    "..l.............",
    ".l..............",
    "l...............",
]


def poem_volume(path, number, artist, chain, logo_name, scene, credit="a Quillmoor poetry volume",
                scheme=(5, 13, 15), seed=1):
    cells = Cells(ROWS)
    sky(cells, SKY_TOP, CHAINS[chain])
    pix = Pix(ROWS)
    stars(pix, (0, 0, 79, 22), 45, seed, colours=(8, 8, 7))
    logo(pix, logo_name)
    scene(pix)
    cells.overlay(pix)
    label = Pix(ROWS)
    title(label, 3, 19, "POEMS " + number, colour=scheme[1])
    cells.overlay(label)
    footer(cells, credit, artist, scheme)
    return write(path, cells, "Quillmoor Six: poems " + number, artist.split(" [")[0],
                 "Quillmoor", exact_blanks=True, check=False)


def pine(pix, x, base, h, colour=0):
    """A fir in tiers, narrow at the top (pixels are twice as wide as tall)."""
    for dy in range(h):
        tier = dy % 4
        half = int(dy * 0.28) + tier // 2
        pix.rect(x - half, base - h + dy, x + half, base - h + dy, colour)
    pix.rect(x, base - 1, x, base + 2, colour)


def scene_kestrel(pix):
    # A striped sun going down behind the moor.
    pix.disc(22, 40, 12, lambda x, y: None if y in (33, 36, 38) else 15 if y < 32 else 14,
             aspect=2)
    ridge(pix, 38, 1.6, 9.0, 0.4, 0, 44)
    ridge(pix, 41, 1.2, 14.0, 2.0, 0, 44)
    pix.sprite(50, 27, KESTREL, {"#": 0})


def scene_soot(pix):
    """Roofs and chimney pots at dusk, smoke leaning away on the wind."""
    r = rng(9)
    x = 22
    while x < 80:
        w = r.randint(6, 11)
        top = r.randint(27, 35)
        pitched = r.random() < 0.45
        for dy in range(0, 44 - top):
            y = top + dy
            inset = max(0, (w // 2 - dy)) if pitched else 0
            pix.rect(x + inset, y, min(79, x + w - 1 - inset), y, 0)
        roof = top + (w // 2 if pitched else 0) // 2
        if r.random() < 0.75:
            cx = x + r.randint(1, max(1, w - 3))
            pix.rect(cx, roof - 3, cx + 1, roof + 1, 0)
            for k in range(1, 14):
                sx = cx + k // 2 + int(1.3 * math.sin(k / 1.6))
                sy = roof - 3 - k
                if sy > 16 and pix.get(sx, sy) is None:
                    pix.set(sx, sy, 7 if k < 4 else 8)
                    if k > 5 and k % 2:
                        pix.set(sx + 1, sy, 8)
        for wy in range(top + 3 + (w // 2 if pitched else 0), 42, 3):
            for wx in range(x + 2, x + w - 2, 2):
                if r.random() < 0.3:
                    pix.set(wx, wy, 14)
        x += w + r.randint(0, 1)
    # Low terraces on the left, under the title.
    for x in range(0, 22):
        pix.rect(x, 38 + (x // 5) % 2, x, 43, 0)
    for wx in (3, 9, 15):
        pix.set(wx, 41, 14)


def scene_cinder(pix):
    r = rng(4)
    for x in range(80):
        h = 40 + int(1.5 * math.sin(x / 6.0)) + r.randint(0, 1)
        for y in range(h, 44):
            pix.set(x, y, 0)
    cx, base = 58, 40
    heights = []
    for dx in range(-9, 10):
        h = (9 - abs(dx)) * 1.5 + 3 * math.sin(dx * 1.7) + r.randint(0, 2)
        heights.append(max(1, int(h)))
    for i, dx in enumerate(range(-9, 10)):
        h = heights[i]
        for k in range(h):
            f = k / h
            inner = abs(dx) < 4
            colour = 15 if f < 0.35 and inner else 13 if f < 0.75 else 5
            pix.set(cx + dx, base - k, colour)
        if h > 8:
            pix.set(cx + dx, base - h - 1 - r.randint(0, 2), 12)
    for dx in range(-10, 11):
        pix.set(cx + dx, base + 1, 6)
        pix.set(cx + dx + (1 if dx < 0 else -1), base + 2, 6)
    for _ in range(45):
        x = cx + int(r.gauss(0, 6))
        y = r.randint(17, base - 12)
        if pix.get(x, y) is None:
            pix.set(x, y, r.choice([13, 13, 15, 5, 12, 14]))


def scene_moth(pix):
    ridge(pix, 41, 1.0, 11.0, 1.0, 0, 44)
    pix.sprite(56, 18, [line for line in LAMP for _ in (0, 1)], {"#": 0, "y": 14, "w": 15})
    pix.rect(60, 33, 60, 43, 0)
    pix.rect(58, 43, 62, 43, 0)
    r = rng(7)
    for _ in range(9):
        mx = 60 + int(r.gauss(0, 8))
        my = 25 + int(r.gauss(0, 5))
        if abs(mx - 60) > 5 or abs(my - 25) > 8:
            pix.sprite(mx, my, MOTH, {"w": 15, "#": 7})


def scene_fox(pix):
    pix.disc(28, 31, 6.5, lambda x, y: 7 if x > 29 and y > 31 else 15, aspect=2)
    pix.disc(29.5, 29.5, 5.5, None, aspect=2)
    ridge(pix, 40, 1.3, 10.0, 3.0, 0, 44)
    for i, x in enumerate((3, 9, 31, 37, 73, 78)):
        pine(pix, x, 41, 12 + (i * 5) % 7)
    face = [line for line in FOX for _ in (0, 1)]
    pix.sprite(49, 17, face, {"u": 6, "w": 15, "d": 0, "k": 0})


def menu_qmr7(path):
    cells = Cells(ROWS)
    pix = Pix(ROWS)
    stars(pix, (0, 0, 79, 44), 70, 71, colours=(8, 8, 7, 15))
    logo(pix, "violet")
    title(pix, 3, 19, "ART + STORIES", colour=11)
    quill(pix, (60, 37), (76, 16))
    pix.sprite(54, 35, INKWELL, {"r": 7, "b": 1, "h": 9, "k": 8})
    cells.from_pix(pix)
    cells.text(4, 14, "stories, logos and pictures", 3)
    cells.text(4, 15, "from the small hours", 3)
    for x in range(1, 81):
        if cells.get(x, 22) is None:
            cells.put(x, 22, 176 if x % 2 else 177, 1)
    footer(cells, "Quillmoor Six: art and stories", "Ordinal [QM]", (5, 13, 15))
    return write(path, cells, "Quillmoor Six: art and stories", "Ordinal", "Quillmoor",
                 exact_blanks=True, check=False)


INKWELL = [
    "....rrrr....",
    "...rkkkkr...",
    "..bbbbbbbb..",
    ".bhhbbbbbbb.",
    "bhhbbbbbbbbb",
    "bhbbbbbbbbbb",
    ".bbbbbbbbbb.",
]


def quill(pix, nib, tip):
    """A feather from its nib to its tip: a shaft with vanes that widen and
    narrow along it, lit on one side. Pixels are twice as wide as tall in the
    50-row mode, so the geometry is worked out in screen units."""
    (x0, y0), (x1, y1) = nib, tip
    X0, X1 = 2 * x0, 2 * x1
    dx, dy = X1 - X0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    steps = int(length * 3)
    for i in range(steps + 1):
        t = i / steps
        px, py = X0 + dx * t, y0 + dy * t
        if t > 0.22:
            w = 5.5 * math.sin(math.pi * (t - 0.22) / 0.78) ** 0.7
            for k in range(-int(w * 4), int(w * 4) + 1):
                s = k / 4
                colour = 15 if s > 0.6 else 7 if s < -0.6 else 13
                if (i // 7) % 3 == 0 and abs(s) > w * 0.7:
                    continue  # a gap between barbs
                pix.set(int((px + nx * s) / 2), int(py + ny * s), colour)
        else:
            pix.set(int(px / 2), int(py), 8)


def menu_qmr22(path):
    cells = Cells(ROWS)
    # Corridor walls of old brick, a door ajar at the end, light on the floor.
    for y in range(12, 22):
        for x in range(1, 81):
            if (x + 3 * (y // 2)) % 6 == 0 or y % 2 == 0 and x % 6 == 3:
                cells.put(x, y, 176, 8)
    pix = Pix(ROWS)
    logo(pix, "ice", shadow=1, text="BACKROOM")
    pix.sprite(34, 22, DOOR, {"#": 8, "d": 6, "k": 14, "y": 14, "w": 15})
    cells.overlay(pix)
    # The light falls out of the gap and spreads across the floor.
    for i, y in enumerate(range(21, 23)):
        for x in range(40 - i, 47 + 4 * i):
            cells.put(x, y, 177 if i == 0 else 176, 14, 6 if i == 0 else 0)
    cells.fancy(4, 13, "Quillmoor Six", {"upper": 15, "lower": 7, "punct": 8})
    cells.fancy(4, 14, "presents", {"upper": 15, "lower": 8, "punct": 8})
    cells.fancy(56, 19, "mind the step,", {"upper": 15, "lower": 8, "punct": 8})
    cells.fancy(56, 20, "the lamp is on.", {"upper": 15, "lower": 8, "punct": 8})
    footer(cells, "the small room at the back of the issue", "Glasswing [QM]", (8, 7, 15))
    return write(path, cells, "Quillmoor Six: the backroom", "Glasswing", "Quillmoor",
                 exact_blanks=True, check=False)


VOLUMES = {
    7: menu_qmr7,
    8: lambda p: poem_volume(p, "I", "Kestrel [ASH/QM]", "magenta", "magenta", scene_kestrel),
    9: lambda p: poem_volume(p, "II", "Soot [ASH]", "smoke", "plum", scene_soot, seed=2),
    10: lambda p: poem_volume(p, "III", "Cinder [PKT]", "night", "violet", scene_cinder, seed=3),
    11: lambda p: poem_volume(p, "IV", "Mothlight [QM]", "red", "red", scene_moth,
                              scheme=(4, 12, 14), seed=4),
    12: lambda p: poem_volume(p, "V", "Umber Fox [QM]", "magenta", "magenta", scene_fox, seed=5),
    22: menu_qmr22,
}

"""The seven main menu pictures, one a volume, each by its own artist: their
masthead of the magazine's name in that artist's hand, the section's title
and a scene of its own. They fill rows 1 to 25 of the 80x50 mode (8x8 cells,
so a half block is a pixel twice as wide as it is tall); the lower half
stays blank for the pop-up menu and the toolbar."""

import math

from art import FONT5, Cells, Pix, gradient, inked, rng, write
from artists import credit
from letters import BLOCK, CONDENSED, FOXTAIL, GLASS, ITALIC, ROUND, block_word
from screens import keys_line, rule, stars

ROWS = 25


def sky(cells, top, chain, rows=13):
    for i in range(rows):
        step = chain[i * len(chain) // rows]
        if step is None:
            continue
        for x in range(1, 81):
            cells.put(x, top + i, *step)


def ridge(pix, y0, amp, period, phase, colour, bottom, jag=0, seed=0):
    r = rng(seed)
    for x in range(80):
        h = y0 + int(amp * math.sin(x / period + phase) + amp / 2 * math.sin(x / (period / 2.7)))
        if jag:
            h += r.randint(-jag, jag)
        for y in range(h, bottom):
            pix.set(x, y, colour)


def windows(pix, x0, x1, y0, y1, r, lit=0.35, colours=(14, 14, 6, 11), step=(2, 2)):
    for wy in range(y0, y1, step[1]):
        for wx in range(x0, x1, step[0]):
            if r.random() < lit:
                pix.set(wx, wy, r.choice(colours))


def title(pix, x, y, text, colour=15, outline=None, wide=True):
    return pix.text(x, y, text, gradient([15, colour, colour, colour, colour]), FONT5,
                    wide=wide, sy=1, outline=outline)


def footer(cells, line, artist, scheme=(5, 13, 15)):
    dim, mid, hi = scheme
    keys_line(cells, 23, [(line, mid), ("  ∙  ", dim), ("art by ", dim), (credit(artist), hi)])
    keys_line(cells, 25, [("move with the ", 7), ("arrow keys", hi), ("  ∙  ", dim),
                          ("Enter", hi), (" opens", 7), ("  ∙  ", dim), ("Esc", hi),
                          (" quits", 7)])
    rule(cells, 24, 10, 71, "─", [0, 8, 8, dim, dim, mid])


# Violet chrome: the sky in its top half, a dark horizon, the ground's
# glow under it.
CHROME = [(219, 15, 0), (219, 7, 0), (219, 13, 0), (219, 5, 0), (219, 1, 0)]


# A squat glass inkwell, drawn tall for the 50-row mode's wide pixels: its
# neck and rim, the ink showing through the glass, a highlight down its side.
INKWELL = [
    "..rrrr..",
    "..kkkk..",
    ".bbbbbb.",
    "bhbbbbbb",
    "bhbbbbbb",
    "bhbbbbbb",
    "bbbbbbbb",
    ".bbbbbb.",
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
            w = 4.0 * math.sin(math.pi * (t - 0.22) / 0.78) ** 0.7
            for k in range(-int(w * 4), int(w * 4) + 1):
                s = k / 4
                colour = 15 if s > 0.6 else 7 if s < -0.6 else 13
                if (i // 7) % 3 == 0 and abs(s) > w * 0.7:
                    continue  # a gap between barbs
                pix.set(int((px + nx * s) / 2), int(py + ny * s), colour)
        else:
            pix.set(int(px / 2), int(py), 8)


def menu_qmr7(path):
    """Art & Stories, by Ordinal: the name in Ordinal's wide capitals as
    violet chrome, standing on a dark floor that mirrors it; the section's
    name under it and a quill standing in its inkwell."""
    cells = Cells(ROWS)
    pix = Pix(ROWS)
    stars(pix, (46, 26, 79, 44), 16, 71, colours=(8, 8, 7, 15))
    quill(pix, (63, 37), (72, 26))
    pix.sprite(60, 35, INKWELL, {"r": 7, "b": 1, "h": 9, "k": 8})
    cells.from_pix(pix)
    mask = Pix(ROWS)
    w = mask.text_width("QUILLMOOR")
    mask.text((80 - w) // 2, 2, "QUILLMOOR", 1, sy=2)
    # The chrome by the row of the letters: light falling to a horizon
    # across their middle, the floor's glow coming back up under it.
    bands = {2: 0, 3: 0, 4: 2, 5: 3, 6: 4, 7: 3, 8: 2}
    cells.shade(mask, CHROME, lambda x, row: bands[row])
    floor = Pix(ROWS)  # the letters again in the floor, upside down, sinking away
    for y in range(2, 16):
        for x in range(80):
            if mask.get(x, y) is not None:
                floor.set(x, 20 + (15 - y) // 3, 1)
    cells.shade(floor, [(177, 5, 0), (176, 5, 0), (176, 1, 0)], lambda x, row: row - 10)
    for x in range(1, 81):
        cells.put(x, 9, 196, 13 if abs(x - 40.5) < 20 else 5 if abs(x - 40.5) < 34 else 1)
    label = Pix(ROWS)
    title(label, 4, 28, "ART & STORIES", colour=13, wide=False)
    cells.overlay(label)
    cells.text(4, 18, "logos \u2219 stories \u2219 pictures", 5)
    footer(cells, "stories, logos and pictures from the small hours", "Ordinal", (5, 13, 15))
    return write(path, cells, "Quillmoor Six: Art & Stories", "Ordinal",
                 exact_blanks=True, check=False)


# Neon: the white-hot core of the tube, the pink of its glow, the violet it
# throws on the brick.
NEON = [(219, 15, 0), (219, 13, 0), (178, 13, 5), (219, 5, 0), (178, 5, 1)]


def menu_qmr8(path):
    """City Nights, by Kestrel: the name in Kestrel's bold italics, lit like
    a neon sign over the roofs, the speed of the night train trailing off
    it; the tower blocks with their windows lit at odd hours, the kestrel on
    the aerial, the train crossing the viaduct in front of them."""
    cells = Cells(ROWS)
    sky(cells, 11, [None, None, (176, 1, 0), (177, 1, 0), (178, 1, 0), (32, 0, 1),
                    (176, 5, 1), (177, 5, 1)], rows=11)
    pix = Pix(ROWS)
    r = rng(18)
    for x0, w, top in ((50, 7, 26), (59, 6, 21), (67, 8, 24), (76, 4, 29)):  # tower blocks
        pix.rect(x0, top, x0 + w - 1, 43, 1)
        pix.rect(x0 + w - 1, top, x0 + w - 1, 43, 0)
        windows(pix, x0 + 1, x0 + w - 1, top + 2, 38, r, lit=0.3)
    pix.rect(61, 15, 61, 20, 8)  # the aerial on the tallest block
    pix.rect(59, 17, 63, 17, 8)
    pix.set(61, 14, 12)
    pix.sprite(59, 15, ["kk.", ".kk"], {"k": 7})  # the kestrel on its cross-bar
    x = 0
    while x < 80:  # terraces and roofs in front, chimneys and all
        w = r.randint(5, 9)
        top = r.randint(37, 39)
        for dy in range(0, 44 - top):
            inset = max(0, w // 2 - dy)
            pix.rect(x + inset, top + dy, min(79, x + w - 1 - inset), top + dy, 0)
        if r.random() < 0.6:
            pix.rect(x + 1, top - 1, x + 1, top + 2, 0)
        windows(pix, x + 1, x + w - 1, top + w // 2 + 1, 43, r, lit=0.25, colours=(14, 6))
        x += w
    for x in range(0, 48):  # the viaduct, its arches, the lit train on it
        pix.set(x, 33, 8)
        if x % 6 in (0, 5):
            pix.rect(x, 34, x, 37, 8)
    for x in range(16, 38):
        pix.set(x, 32, 0 if x % 4 == 0 else 14 if x % 2 else 7)
        pix.set(x, 31, 8)
    pix.set(38, 32, 15)
    for k, y in enumerate((31, 32)):  # the speed it trails
        for x in range(3, 15, 2):
            pix.set(x - k, y, 5 if x < 9 else 13)
    cells.overlay(pix)
    mask = Pix(ROWS)
    top = 3
    w = mask.text_width("QUILLMOOR", ITALIC, wide=False, gap=1)
    x0 = (80 - w - 3) // 2 + 2
    mask.text(x0, top, "QUILLMOOR", 1, ITALIC, wide=False, sy=1, gap=1, slant=4)
    rise = {2: 0, 3: 1, 4: 1, 5: 2, 6: 3, 7: 4}

    def tone(x, row):
        return rise.get(row, 4) - (row > 3 and not inked(mask, x - 1, row))
    cells.shade(mask, NEON, tone)
    for row, length in ((2, 9), (4, 6), (6, 11), (7, 4)):  # speed off the letters
        x = x0 + (8 - row) // 2
        for k in range(length):
            cells.put(x - k, row, 196, 13 if k < 3 else 5 if k < 7 else 1)
    label = Pix(ROWS)
    title(label, 4, 20, "CITY NIGHTS", colour=13, wide=False)
    cells.overlay(label)
    footer(cells, "poems of the town after dark", "Kestrel", (5, 13, 15))
    return write(path, cells, "Quillmoor Six: City Nights", "Kestrel", exact_blanks=True,
                 check=False)


# The lighthouse, tall for the 50-row mode's wide pixels.
LIGHTHOUSE = [
    "..k..",
    ".kkk.",
    "kyyyk",
    "kyWyk",
    "kkkkk",
    ".www.",
    ".www.",
    ".ddd.",
    ".ddd.",
    ".www.",
    ".www.",
    ".www.",
    ".ddd.",
    ".ddd.",
    ".www.",
    ".www.",
    "wwwww",
    "wwwww",
]


def soot_masthead(cells, top):
    """QUILLMOOR in Soot's tall narrow capitals, drawn with a burnt stick:
    dense where each stroke starts, rubbed thin towards its foot, a smudge
    where the hand dragged."""
    mask = Pix(ROWS)
    w = mask.text_width("QUILLMOOR", CONDENSED, wide=False, gap=3, sx=2)
    x0 = (80 - w) // 2
    mask.text(x0, 0, "QUILLMOOR", 1, CONDENSED, wide=False, gap=3, sx=2, sy=1)
    strokes = [(219, 15), (219, 15), (219, 7), (219, 7), (178, 7), (178, 7), (177, 7), (177, 8)]
    r = rng(31)
    for y in range(8):
        for x in range(80):
            if mask.get(x, y) is not None:
                ch, fg = strokes[y]
                if y > 3 and r.random() < 0.12:
                    ch, fg = 177, 8
                cells.put(x + 1, top + y, ch, fg)
    for x in range(x0 + 1, x0 + w + 1):  # the smudge under it
        if r.random() < 0.3:
            cells.put(x, top + 8, 176, 8)


def menu_qmr9(path):
    """Sea & Shore, by Soot: a charcoal drawing. The name across the top in
    burnt-stick capitals; under it the lighthouse on its cliff with its beam
    laid out over the bay, stopping short of the title, the swell in strokes
    and a boat coming in."""
    cells = Cells(ROWS)
    soot_masthead(cells, 1)
    pix = Pix(ROWS)
    pix.sprite(69, 16, LIGHTHOUSE, {"k": 8, "y": 14, "W": 15, "w": 7, "d": 8})
    cells.overlay(pix)
    cliff = Pix(ROWS)
    # The cliff under the lighthouse, running off the right edge.
    for x in range(58, 80):
        top = 34 + max(0, (66 - x)) * 2 // 3 + (x % 4 == 0)
        cliff.rect(x, top, x, 43, 1)

    def rock(x, row):
        return 0 if not inked(cliff, x, row - 1) else 1 + (x + row) % 3 // 2 + (row > 18)
    cells.shade(cliff, [(219, 7, 0), (178, 8, 0), (177, 8, 0), (176, 8, 0)], rock)
    for k in range(1, 18):  # the beam, spreading and thinning out over the bay
        x = 69 - k
        spread = k // 6
        for y in range(10 - spread // 2, 11 + (spread + 1) // 2):
            if cells.get(x, y) is None:
                cells.put(x, y, 177 if k < 8 else 176, 14 if k < 5 else 7 if k < 14 else 8)
    for y in range(14, 22):  # the swell, drawn in strokes
        for x in range(1, 81):
            if cells.get(x, y) is not None:
                continue
            k = (x * 3 + y * 7 + (x // 9) * 5) % 11
            if abs(x - 44) < 1 + (y - 14) // 2 and (x + y) % 2 == 0:
                cells.put(x, y, 196, 14 if y < 17 else 7)  # the beam's light on the water
            elif k < 3:
                cells.put(x, y, 196, 8 if k else 7)
            elif k < 5:
                cells.put(x, y, 176, 1)
    boat = Pix(ROWS)
    boat.sprite(14, 29, ["....#....", "....##...", "....###..", "#########", ".#######."],
                {"#": 7})
    cells.overlay(boat)
    label = Pix(ROWS)
    title(label, 3, 19, "SEA & SHORE", colour=7, wide=False)
    cells.overlay(label)
    footer(cells, "poems of the coast and the tide", "Soot", (8, 7, 15))
    return write(path, cells, "Quillmoor Six: Sea & Shore", "Soot", exact_blanks=True,
                 check=False)


def menu_qmr10(path):
    """Work & Bread, by Cinder: the name in block capitals with their
    double-line shadow, lit from below like the furnace; under it the
    terrace going to work before dawn, one kitchen window lit, and the mill
    with its two chimneys, its furnace door open and the issue's name for
    the section painted across its wall."""
    cells = Cells(ROWS)
    sky(cells, 9, [None, None, (176, 4, 0), (177, 4, 0), (178, 4, 0), (32, 0, 4),
                   (176, 12, 4), (177, 12, 4)], rows=13)
    face = [4, 4, 12, 12, 14, 14]
    w = sum(len(BLOCK[ch][0]) for ch in "QUILLMOOR") + 2 * 8 + 1
    block_word(cells, (80 - w) // 2 + 1, 2, "QUILLMOOR", BLOCK, lambda row, col: face[row], 6)
    pix = Pix(ROWS)
    for cx in (40, 70):  # the mill's chimneys, the smoke leaning on the wind
        pix.rect(cx, 20, cx + 1, 26, 8)
        pix.rect(cx - 1, 20, cx + 2, 20, 7)
        for k in range(1, 16):
            sx = cx - k + int(1.2 * math.sin(k / 1.7))
            pix.set(sx, 19 - k // 5, 7 if k < 5 else 8)
            if k > 6:
                pix.set(sx - 1, 19 - k // 5, 8)
    for i, x in enumerate(range(0, 30, 10)):  # the terrace, chimney pots and all
        top = 31 + (i % 2)
        for dy in range(0, 44 - top):
            inset = max(0, 4 - dy)
            pix.rect(x + inset, top + dy, x + 9 - inset, top + dy, 0)
        pix.rect(x + 7, top - 1, x + 7, top + 2, 0)
        for wx in (x + 2, x + 6):  # windows up and down, one kitchen lit for the shift
            for wy in (top + 6, top + 10):
                lit = i == 1 and wx == x + 2 and wy == top + 10
                pix.rect(wx, wy, wx + 1, wy + 1, 14 if lit else 8)
    pix.rect(24, 40, 25, 43, 6)  # the bakery's door, open at four in the morning
    pix.set(25, 40, 14)
    cells.overlay(pix)
    for y in range(14, 23):  # the mill in soot-dark brick, its courses showing
        for x in range(31, 81):
            cells.put(x, y, 223 if y > 14 else 219, 4 if y > 14 else 12)
    for x in range(34, 80, 4):  # a floor of tall windows, most of them lit
        lit = x % 5 != 0
        cells.put(x, 19, 219, 14 if lit else 8)
        cells.put(x, 20, 223, 14 if lit else 8, 4)
    for y in (21, 22):  # the furnace door at its foot, glowing
        for x in range(55, 61):
            cells.put(x, y, 219 if y == 22 else 223, 14 if y == 22 else 12, 0 if y == 22 else 4)
    cells.put(57, 22, 219, 15)
    for y in (15, 16, 17):  # the sign board across the front
        for x in range(32, 80):
            cells.put(x, y, " ")
    label = Pix(ROWS)
    title(label, 33, 29, "WORK & BREAD", colour=14, wide=False)
    cells.overlay(label)
    footer(cells, "poems of the shift and the kitchen", "Cinder", (4, 12, 14))
    return write(path, cells, "Quillmoor Six: Work & Bread", "Cinder", exact_blanks=True,
                 check=False)


# A lamp's lantern, its glass in pixel pairs so no cell holds two bright
# colours.
STREETLAMP = [
    "...kkk...",
    "..kkkkk..",
    ".kyyyyyk.",
    ".kyyyyyk.",
    ".kywwwyk.",
    ".kywwwyk.",
    ".kyyyyyk.",
    ".kyyyyyk.",
    "kkkkkkkkk",
    "....k....",
]


BENCH = [
    "wwwwwwwwwwww",
    "............",
    "wwwwwwwwwwww",
    "wwwwwwwwwwww",
    ".k........k.",
    ".k........k.",
    ".k........k.",
]


def menu_qmr11(path):
    """Love & Loss, by Mothlight: the name in round lower case drawn as a
    lamp's filament, moths come in to it; under it one streetlamp, the
    light it lays on the pavement and an empty bench in the light."""
    cells = Cells(ROWS)
    pix = Pix(ROWS)
    w = pix.text_width("quillmoor", ROUND, wide=False, gap=3)
    x0 = (80 - w) // 2
    pix.text(x0, 1, "quillmoor", 0, ROUND, wide=False, sy=2, gap=3, outline=14)
    glow = [15, 15, 14, 14, 14, 14, 14, 14, 14, 14, 6, 6, 6, 6, 6, 6, 6, 6, 6]
    for y in range(pix.h):  # the filament takes the glow's colour by height
        for x in range(80):
            if pix.get(x, y) == 14:
                pix.set(x, y, glow[min(y, len(glow) - 1)])
    r = rng(33)
    for _ in range(9):  # the moths at the edge of its light
        x, y = r.randint(2, 76), r.randint(0, 18)
        if pix.get(x, y) is None and pix.get(x + 2, y) is None:
            pix.sprite(x, y, ["w.w", ".#."], {"w": 7, "#": 8})
    cells.from_pix(pix)
    lx = 62  # the streetlamp
    for k in range(1, 9):  # its light, spreading down on to the pavement
        y = 13 + k
        for x in range(lx + 4 - k * 2, lx + 5 + k * 2):
            if 1 <= x <= 80:
                cells.put(x, y, 176, 6 if abs(x - lx - 4) > k else 14)
    lamp = Pix(ROWS)
    lamp.sprite(lx, 18, STREETLAMP, {"k": 8, "y": 14, "w": 15})
    lamp.rect(lx + 4, 28, lx + 4, 43, 8)
    lamp.rect(lx + 3, 41, lx + 5, 43, 8)
    lamp.sprite(lx - 9, 36, BENCH, {"w": 6, "k": 8})
    for x, y in ((lx - 5, 17), (lx + 11, 19), (lx + 2, 14), (lx + 14, 24)):  # moths at the lamp
        lamp.sprite(x, y, ["w.w", ".#."], {"w": 15, "#": 7})
    cells.overlay(lamp)
    for x in range(1, 81):  # the pavement's edge
        cells.put(x, 22, 223, 8)
    label = Pix(ROWS)
    title(label, 3, 24, "LOVE & LOSS", colour=13, wide=False)
    cells.overlay(label)
    footer(cells, "poems of love and of missing someone", "Mothlight", (5, 13, 15))
    return write(path, cells, "Quillmoor Six: Love & Loss", "Mothlight", exact_blanks=True,
                 check=False)


# The weather vane's fox, running into the wind: a flat iron silhouette,
# ears up, its brush streaming out behind.
VANE = [
    ".k.k..........",
    ".kkk..........",
    "kkkkk.........",
    "kkkkk.........",
    "..kkk.........",
    "..kkkkkkkkk...",
    "..kkkkkkkkkkk.",
    "..kkkkkkkk.kkk",
    "..k.k...k.k.kk",
    "..k.k...k.k...",
]


# A fox's ears, pricked up over a letter seven pixels wide.
EARS = ["#.....#", "##...##", "##...##", "###.###"]


# Autumn fur: bright where the light catches it, down to the red-brown.
UMBER = [(219, 15, 0), (219, 14, 0), (178, 14, 6), (177, 14, 6), (219, 6, 0), (178, 6, 4),
         (177, 6, 4), (219, 4, 0)]


def fox_masthead(cells, top):
    """QUILLMOOR in Umber Fox's letters, tossed a little by the wind, a fox's
    ears on the first O and the Q's brush tipped white."""
    mask = Pix(ROWS)
    heave = [0, 1, 2, 1, 0, 1, 2, 1, 0]
    lefts, x = [], 4
    for i, letter in enumerate("QUILLMOOR"):
        lefts.append(x)
        x += mask.text(x, top + heave[i], letter, 1, FOXTAIL, wide=False, sy=1) + 1
    ears = Pix(ROWS)
    ears.sprite(lefts[6], top + heave[6] - 4, EARS, {"#": 1})
    ear_cells = {(x, row) for row in range(1, ROWS + 1) for x in range(1, 81)
                 if inked(ears, x, row) and not inked(mask, x, row)}
    tip = {(lefts[0] + 6, top + 15), (lefts[0] + 7, top + 15)}

    def tone(x, row):
        if (x - 1, 2 * row - 1) in tip:
            return 0  # the white tip of the brush
        if (x, row) in ear_cells:
            return 4 + ((x - 1, row) not in ear_cells)
        t = (2 * row - top) // 3 + 1
        return t - (not inked(mask, x - 1, row))
    mask.sprite(lefts[6], top + heave[6] - 4, EARS, {"#": 1})
    cells.shade(mask, UMBER, tone)


def menu_qmr12(path):
    """Weather, by Umber Fox: the name blown about at the top; under it a
    storm coming in from the east with its rain and its lightning, the sky
    still clear in the west, and the fox on the barn's weather vane turned
    to meet the storm."""
    cells = Cells(ROWS)
    # The storm cloud, soft in shade characters: dense and dark in its body,
    # its tops caught by the last of the light, thinning underneath.
    blobs = [(42, 16, 3, 1.5), (48, 14.5, 4, 2.2), (55, 15.2, 3.5, 1.8), (62, 13.2, 5, 2.8),
             (70, 14.4, 4, 2.2), (77, 13.6, 4.5, 2.6), (52, 17, 7, 1.2), (68, 17.2, 9, 1.3)]

    def body(x, y):
        return sum(math.exp(-((x - bx) / w) ** 2 - ((y - by) / h) ** 2) for bx, by, w, h in blobs)
    for y in range(10, 19):
        for x in range(36, 81):
            v = body(x, y)
            if v < 0.35:
                continue
            if body(x, y - 1) < 0.35 or body(x, y - 1.6) < 0.3:
                cells.put(x, y, 177 if v > 0.7 else 176, 7)
            else:
                cells.put(x, y, 178 if v > 1.2 else 177 if v > 0.7 else 176, 8)
    pix = Pix(ROWS)
    stars(pix, (2, 26, 34, 34), 12, 5, colours=(8, 7, 7, 15))
    # The lightning, zigzagging down to the moor, a fork off it.
    for y, x in enumerate((65, 64, 63, 62, 63, 64, 63, 62, 61, 60, 61, 62, 61, 60), 28):
        pix.set(x, y, 15)
    for y, x in enumerate((64, 65, 66, 66, 67), 34):
        pix.set(x, y, 14)
    ridge(pix, 41, 1.0, 12.0, 0.5, 0, 44)
    bx = 10  # the barn, and the vane on its roof
    for dy in range(0, 7):
        inset = max(0, 5 - dy)
        pix.rect(bx + inset, 37 + dy, bx + 16 - inset, 37 + dy, 4 if dy else 12)
    pix.rect(bx + 6, 40, bx + 10, 43, 0)
    pix.rect(bx + 7, 41, bx + 9, 43, 6)
    pix.rect(bx + 8, 34, bx + 8, 37, 8)
    pix.rect(bx + 4, 35, bx + 12, 35, 8)
    pix.sprite(bx + 2, 25, [line[::-1] for line in VANE], {"k": 6})
    pix.rect(bx + 1, 33, bx + 17, 33, 8)
    pix.set(bx + 18, 33, 7)
    cells.overlay(pix)
    r = rng(12)
    for y in range(16, 22):  # rain, driven slanting on the wind
        for x in range(38, 81):
            if (x + y) % 3 == 0 and r.random() < 0.6 and cells.get(x, y) is None:
                cells.put(x, y, "/", 9 if r.random() < 0.3 else 1)
    cells.put(bx + 4, 18, "W", 7)
    cells.put(bx + 14, 18, "E", 7)
    fox_masthead(cells, 3)
    leaves = rng(3)
    for _ in range(10):  # leaves torn off the name and blown away east
        x, y = leaves.randint(36, 78), leaves.randint(10, 11)
        if cells.get(x, y) is None:
            cells.put(x, y, leaves.choice(",'`"), leaves.choice((6, 6, 12, 14)))
    label = Pix(ROWS)
    title(label, 4, 20, "WEATHER", colour=7, wide=False)
    cells.overlay(label)
    footer(cells, "poems of the sky in all its moods", "Umber Fox", (8, 7, 15))
    return write(path, cells, "Quillmoor Six: Weather", "Umber Fox", exact_blanks=True,
                 check=False)


# A door left ajar: the leaf swung in on the left, lamplight in the gap.
DOOR = ["#############"] + [
    "#" + "dd" + "d" * (4 - i // 9) + "w" + "y" * (4 + i // 9) + "#" for i in range(17)
] + ["#############"]
DOOR[9] = DOOR[9][:2] + "k" + DOOR[9][3:]


def glass_masthead(pix, text, top):
    """`text` in Glasswing's blown capitals as amber glass with the lamp
    behind it: each stroke lit along the side towards the light, white where
    it catches most, dark along the far side."""
    mask = Pix(ROWS)
    w = mask.text_width(text, GLASS, wide=False, gap=1)
    mask.text((80 - w) // 2, top, text, 1, GLASS, wide=False, sy=2, gap=1)
    inside = lambda x, y: mask.get(x, y) is not None  # noqa: E731
    for y in range(mask.h):
        for x in range(80):
            if not inside(x, y):
                continue
            if not inside(x, y - 1) or not inside(x - 1, y):
                pix.set(x, y, 15 if y < top + 3 else 14)
            else:
                pix.set(x, y, 6)


def menu_qmr22(path):
    """The backroom, by Glasswing: BACKROOM blown in amber glass with the lamp
    behind it; the corridor of old brick under it and the door ajar at the
    end, the light falling out across the floor."""
    cells = Cells(ROWS)
    for y in range(11, 22):  # the corridor's walls of old brick
        for x in range(1, 81):
            if (x + 3 * (y // 2)) % 6 == 0 or y % 2 == 0 and x % 6 == 3:
                cells.put(x, y, 176, 8)
    pix = Pix(ROWS)
    glass_masthead(pix, "BACKROOM", 2)
    pix.sprite(34, 22, DOOR, {"#": 8, "d": 6, "k": 14, "y": 14, "w": 15})
    cells.overlay(pix)
    for i, y in enumerate(range(21, 23)):  # the light out of the gap, across the floor
        for x in range(40 - i, 47 + 4 * i):
            cells.put(x, y, 177 if i == 0 else 176, 14, 6 if i == 0 else 0)
    cells.fancy(4, 13, "Quillmoor Six", {"upper": 15, "lower": 7, "punct": 8})
    cells.fancy(4, 14, "presents", {"upper": 15, "lower": 8, "punct": 8})
    cells.fancy(56, 19, "mind the step,", {"upper": 15, "lower": 8, "punct": 8})
    cells.fancy(56, 20, "the lamp is on.", {"upper": 15, "lower": 8, "punct": 8})
    footer(cells, "the small room at the back of the issue", "Glasswing", (8, 7, 15))
    return write(path, cells, "Quillmoor Six: the backroom", "Glasswing",
                 exact_blanks=True, check=False)


VOLUMES = {
    7: menu_qmr7,
    8: menu_qmr8,
    9: menu_qmr9,
    10: menu_qmr10,
    11: menu_qmr11,
    12: menu_qmr12,
    22: menu_qmr22,
}

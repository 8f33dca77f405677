"""The logo pack's own letterforms. Each artist draws the magazine's name in
a hand of their own; a font here has only the letters its logo needs.

Pixel fonts ("#" ink) are drawn through Pix.text; cell fonts are rows of
code page 437 text drawn straight into cells by `cell_word`."""

from art import font

# Cinder: heavy block capitals with a double-line shadow, the ANSI way.
SHADOW = {
    "Q": [" ██████╗ ", "██╔═══██╗", "██║   ██║", "██║▄▄ ██║", "╚██████╔╝", " ╚══▀▀═╝ "],
    "U": ["██╗   ██╗", "██║   ██║", "██║   ██║", "██║   ██║", "╚██████╔╝", " ╚═════╝ "],
    "I": ["██╗", "██║", "██║", "██║", "██║", "╚═╝"],
    "L": ["██╗     ", "██║     ", "██║     ", "██║     ", "███████╗", "╚══════╝"],
    "M": ["███╗   ███╗", "████╗ ████║", "██╔████╔██║", "██║╚██╔╝██║", "██║ ╚═╝ ██║",
          "╚═╝     ╚═╝"],
    "O": [" ██████╗ ", "██╔═══██╗", "██║   ██║", "██║   ██║", "╚██████╔╝", " ╚═════╝ "],
    "R": ["██████╗ ", "██╔══██╗", "██████╔╝", "██╔══██╗", "██║  ██║", "╚═╝  ╚═╝"],
}

# Kestrel: bold italic capitals, swept back like wings (drawn leaning).
ITALIC = font("QUILMOR", """
    .####. ##..## ## ##... ##...## .####. #####.
    ##..## ##..## ## ##... ###.### ##..## ##..##
    ##..## ##..## ## ##... ##.#.## ##..## ##..##
    ##..## ##..## ## ##... ##.#.## ##..## #####.
    ##.### ##..## ## ##... ##...## ##..## ##.##.
    ##..#. ##..## ## ##... ##...## ##..## ##..##
    .##.## .####. ## ##### ##...## .####. ##..##
""")

# Halcyon's small one: a little lower-case name, four pixels tall.
TINY = font("quilmor", """
    ### ... # # ..... ... ...
    #.# #.# . # ####. ### ###
    ### #.# # # #.#.# #.# #..
    ..# ### # # #.#.# ### #..
""")

# Mothlight: round lower case with a long l and a q that drops below.
ROUND = font("quilmor", """
    ..... ..... . #. ....... ..... ....
    ..... ..... # #. ....... ..... ....
    .#### #...# . #. ###.##. .###. #.##
    #...# #...# # #. #..#..# #...# ##..
    #...# #...# # #. #..#..# #...# #...
    .#### .#### # .# #..#..# .###. #...
    ....# ..... . .. ....... ..... ....
    ....# ..... . .. ....... ..... ....
""")

# Vex: square techno capitals with cut corners, four wide.
TECHNO = font("QUILMOR", """
    .### #..# # #... ##.#. .##. ###.
    #..# #..# # #... #.#.# #..# #..#
    #..# #..# # #... #.#.# #..# #..#
    #..# #..# # #... #.#.# #..# ###.
    #.## #..# # #... #...# #..# #.#.
    #.## #..# # #... #...# #..# #..#
    .### .### # #### #...# .##. #..#
""")

# Tallow Jack: old-style capitals with serifs, like a printer's bill.
SERIF = font("QUILMOR", """
    ..####.. ###..### #### ####... ##.....## ..####.. ######..
    .##..##. .##...#. .##. .##.... .##...##. .##..##. .##...#.
    ##....## .##...#. .##. .##.... .###.#.#. ##....## .##...#.
    ##....## .##...#. .##. .##.... .#.###.#. ##....## .#####..
    ##....## .##...#. .##. .##.... .#.##..#. ##....## .##.#...
    ##..#.## .##...#. .##. .##.... .#..#..#. ##....## .##..#..
    .##..##. .##..#.. .##. .##...# .#.....#. .##..##. .##...#.
    ..####.. ..###... #### ####### ###...### ..####.. ####..##
    ......## ........ .... ....... ......... ........ ........
""")

# Lumen & Vex: wide extended capitals, letter-spaced like a title card.
WIDE = font("QUILMOR", """
    .######. ##....## ## ##..... ###...### .######. #######.
    ##....## ##....## ## ##..... ####.#### ##....## ##....##
    ##....## ##....## ## ##..... ##.###.## ##....## ##....##
    ##....## ##....## ## ##..... ##..#..## ##....## #######.
    ##..#.## ##....## ## ##..... ##.....## ##....## ##..##..
    ##...### ##....## ## ##..... ##.....## ##....## ##...##.
    .####### .######. ## ####### ##.....## .######. ##....##
""")

# Soot: tall condensed capitals, as if drawn with a burnt stick.
CONDENSED = font("QUILMOR", """
    .#. #.# # #.. #...# .#. ##.
    #.# #.# # #.. ##.## #.# #.#
    #.# #.# # #.. #.#.# #.# #.#
    #.# #.# # #.. #.#.# #.# ##.
    #.# #.# # #.. #...# #.# #.#
    #.# #.# # #.. #...# #.# #.#
    ##. #.# # #.. #...# #.# #.#
    .## ### # ### #...# .#. #.#
""")

# Ferrous: stencil letters, the bridges left in, for cutting out of plate.
STENCIL = font("QUILMOR", """
    ###.# #...# # #... ##.## ##.## ###.#
    #...# #...# # #... #.#.# #...# #...#
    #...# #...# # #... #.#.# #...# #...#
    #...# #...# . .... #...# #...# ##.#.
    #.#.# #...# # #... #...# #...# #.#..
    ##.## #...# # #... #...# #...# #..#.
    ##.## ##.## # #.## #...# ##.## #...#
""")

# Cobalt Sky: each letter a constellation, stars at its corners joined by
# faint lines. Points are (x, y) in a 6x6 box; each stroke a list of points.
STARS = {
    "Q": [[(1, 0), (4, 0), (5, 1), (5, 4), (4, 5), (1, 5), (0, 4), (0, 1), (1, 0)], [(3, 3), (6, 6)]],
    "U": [[(0, 0), (0, 4), (1, 5), (4, 5), (5, 4), (5, 0)]],
    "I": [[(0, 0), (0, 5)]],
    "L": [[(0, 0), (0, 5), (4, 5)]],
    "M": [[(0, 5), (0, 0), (3, 3), (6, 0), (6, 5)]],
    "O": [[(1, 0), (4, 0), (5, 1), (5, 4), (4, 5), (1, 5), (0, 4), (0, 1), (1, 0)]],
    "R": [[(0, 5), (0, 0), (4, 0), (5, 1), (4, 2), (0, 2)], [(2, 2), (5, 5)]],
}


def cell_word(cells, x, y, word, font, colour, gap=0):
    """Draws `word` in a cell font with its top-left cell at (x, y), 1-based.
    `colour(row, ch)` gives each character's foreground; spaces stay empty.
    Returns the width drawn."""
    cx = x
    for letter in word:
        glyph = font[letter]
        for dy, line in enumerate(glyph):
            for dx, ch in enumerate(line):
                if ch != " ":
                    cells.put(cx + dx, y + dy, ch, colour(dy, ch))
        cx += max(len(line) for line in glyph) + gap
    return cx - gap - x


def cell_width(word, font, gap=0):
    return sum(max(len(line) for line in font[ch]) for ch in word) + gap * (len(word) - 1)

# Halcyon's large one: a lozenge-round Q and M, drawn to be extruded.
LOZENGE = font("QM", """
    ..###.. #.....#
    .#...#. ##...##
    #.....# #.#.#.#
    #.....# #..#..#
    #...#.# #.....#
    .#...#. #.....#
    ..###.# #.....#
""")

# Marrowind: square, splintered capitals, like frost on a pane.
FROST = font("QM6", """
    ##### ##### #####
    #...# #.#.# #....
    #...# #.#.# #....
    #...# #.#.# #####
    #.#.# #...# #...#
    #..#. #...# #...#
    ###.# #...# #####
""")

# Quiet Ray: tall narrow letters, for light to fall through.
NARROW = font("Q6", """
    .##. .##.
    #..# #...
    #..# #...
    #..# ###.
    #..# #..#
    #.## #..#
    .### .##.
    ...# ....
""")

# Glasswing: soft-cornered capitals, blown rather than cut.
BLOWN = font("QUIL", """
    .####. #....# # #....
    #....# #....# # #....
    #....# #....# # #....
    #....# #....# # #....
    #..#.# #....# # #....
    #...#. #....# # #....
    .###.# .####. # .####
""")

# Umber Fox: a diamond O like a fox's face, humped M, a looped R.
FOXY = font("MOR", """
    .#.#. ..#.. ###..
    #.#.# .#.#. #..#.
    #.#.# #...# #...#
    #.#.# #...# #..#.
    #.#.# #...# ###..
    #...# .#.#. #..#.
    #...# ..#.. #...#
""")

"""The issue's full-screen pictures checked before anything is built: each
keeps to rows 1 to 25, and the launcher's and the article frame's fields,
which the programs write into and the mouse clicks on, are where they go.
Each problem names the .ans file and, where it can, the line of it that
drew the cell.

    problems = screencheck.check(name, data, where, sections)"""

import ansisys

ROWS = 25  # a picture's height: the image table keeps rows 1 to 25
PAGE = 2000  # a page taller than any picture, as the build renders one
LAUNCH_COLUMN = 29  # where the launcher writes a section's row
FIRST_ROW = 15  # the launcher's first section row


class Drawn:
    """An art file drawn on a tall page: the cells, the line of the file that
    last wrote each, the lowest row the art changed and where it did."""

    def __init__(self, data):
        self.page = ansisys.Page(PAGE)
        self.writer = [0] * (ansisys.COLS * PAGE)
        self.reached = 0  # the lowest row (1-based) a byte changed a cell of
        self.first_below = None  # (line, row) of the first change below ROWS
        self.full_row = None  # the first line that fills a row and then feeds a line
        page, cols = self.page, ansisys.COLS
        line, wrapped = 1, False
        for b in ansisys.art_bytes(data):
            r = page.row()
            before = page.cells[r * cols:(r + 1) * cols]
            x, state = page.x, page.state
            page.feed((b,))
            after = page.cells[r * cols:(r + 1) * cols]
            if after != before:
                self.reached = max(self.reached, r + 1)
                if r + 1 > ROWS and self.first_below is None:
                    self.first_below = (line, r + 1)
                for c in range(cols):
                    if after[c] != before[c]:
                        self.writer[r * cols + c] = line
            # A character in the last column takes the cursor to the next row
            # at once; a line feed right after it gives a blank row.
            if state == ansisys.GROUND and b >= 32 and b != 0x7F:
                wrapped = x == ansisys.LAST_COL and page.x == 0
            elif b == 10:
                if wrapped and self.full_row is None:
                    self.full_row = line
                wrapped = False
            if b == 10:
                line += 1

    def text(self, row, col1, col2):
        return bytes(self.page.ch(c, row) for c in range(col1, col2 + 1)).decode("cp437")

    def blank(self, col, row):
        """What a program writes over starts from a space on black."""
        return self.page.ch(col, row) == 32 and self.page.attr_at(col, row) & 0x70 == 0

    def line_of(self, col, row):
        return self.writer[(row - 1) * ansisys.COLS + col - 1]


def _cols(a, b):
    return "column %d" % a if a == b else "columns %d to %d" % (a, b)


class _Checks:
    def __init__(self, where):
        self.where = where
        self.problems = []

    def complain(self, line, text):
        self.problems.append("%s:%d: %s" % (self.where, line, text) if line else
                             "%s: %s" % (self.where, text))

    def blank(self, art, row, col1, col2, what):
        for c in range(col1, col2 + 1):
            if not art.blank(c, row):
                self.complain(art.line_of(c, row), "row %d, %s must be blank for %s; column %d "
                              "holds %r" % (row, _cols(col1, col2), what, c, art.text(row, c, c)))
                return

    def word(self, art, row, col1, word, what):
        col2 = col1 + len(word) - 1
        shown = art.text(row, col1, col2)
        if shown != word:
            line = next((art.line_of(c, row) for c in range(col1, col2 + 1)
                         if art.line_of(c, row)), 0)
            self.complain(line, "row %d, %s %s %r, not %s: %s" %
                          (row, _cols(col1, col2), "holds" if col1 == col2 else "hold", shown,
                           word, what))


def _fits(c, art):
    if art.first_below is None:
        return True
    line, row = art.first_below
    text = "the screen reaches row %d; a screen keeps to rows 1 to %d" % (row, ROWS)
    if art.full_row is not None:
        text += (" (line %d fills all 80 columns and then ends with a line feed: the console "
                 "has wrapped already, so the line feed adds a blank row)" % art.full_row)
    c.complain(line, text)
    return False


def _launcher(c, art, sections):
    for sec in sections:
        row = FIRST_ROW + sec.entry - 1
        if sec.digit is not None:
            c.word(art, row, 25, str(sec.digit),
                   "section %d's digit, the key that opens it" % sec.entry)
        c.word(art, row, 27, "\u25a0", "the small square before section %d's row" % sec.entry)
        c.blank(art, row, LAUNCH_COLUMN - 1, 80, "section %d's row, which the launcher writes "
                "from column %d" % (sec.entry, LAUNCH_COLUMN))


def _frame(c, art):
    c.blank(art, 2, 31, 62, "the author, which the pager writes there")
    c.blank(art, 3, 31, 63, "the title, which the pager writes there")
    c.blank(art, 3, 69, 72, "the percentage, which the pager writes there")
    c.word(art, 3, 73, "%", "the percentage's sign")
    c.word(art, 23, 38, "ESC", "a click there leaves the article")
    c.word(art, 23, 52, "UP", "a click there scrolls a line up")
    c.word(art, 23, 55, "DOWN", "a click there scrolls a line down")


def check(name, data, where, sections=()):
    """The problems of one screen: `name` is launcher, closer, frame or a
    menu picture's, `data` its file's bytes, `where` its path as messages
    give it; the launcher's rows are the sections'."""
    art = Drawn(data)
    c = _Checks(where)
    if _fits(c, art):
        if name == "launcher":
            _launcher(c, art, sections)
        elif name == "frame":
            _frame(c, art)
    return c.problems

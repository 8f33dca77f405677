"""The issue's full-screen pictures checked before any program is built
with them: each keeps to rows 1 to 25, and the launcher's and the article
frame's fields, which the programs write into and the mouse clicks on, are
where they go. Each screen is drawn by the build's own renderer (ansi2bin,
the programs' console), which also says which byte of the file changed each
cell; each problem names the .ans file and, where it can, the line of it.

    python3 tools/kit/screencheck.py RENDERER MANIFEST STAMP [--draft]

prints each problem and fails, or writes STAMP when there is none: the
build renders no screen before it is there."""

import bisect
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest  # noqa: E402

COLS = 80
ROWS = 25  # a picture's height: the image table keeps rows 1 to 25
LAUNCH_COLUMN = 29  # where the launcher writes a section's row
FIRST_ROW = 15  # the launcher's first section row


def render(renderer, path, rows=0, trace=False):
    """The image the renderer (ansi2bin) draws of an art file on a page that
    does not scroll, 160 bytes a row (at least `rows` rows), and with `trace`
    which byte of the file changed each cell (ansi2bin's --trace); raises
    RuntimeError with the renderer's message when it fails."""
    with tempfile.TemporaryDirectory() as scratch:
        image, where = os.path.join(scratch, "image.bin"), os.path.join(scratch, "trace.json")
        run = subprocess.run([renderer, path, image, "--rows", str(rows)] +
                             (["--trace", where] if trace else []), capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(run.stderr.strip() or "%s failed" % renderer)
        with open(image, "rb") as f:
            cells = f.read()
        if not trace:
            return cells, None
        with open(where, encoding="ascii") as f:
            return cells, json.load(f)


class Drawn:
    """An art file as the renderer draws it on a tall page: its cells, the
    line of the file that last changed each, the first line that changed a
    row below ROWS and that row, and the first line that fills a row and
    then feeds a line."""

    def __init__(self, renderer, path):
        with open(path, "rb") as f:
            feeds = [i for i, b in enumerate(f.read()) if b == 10]
        self.cells, trace = render(renderer, path, ROWS, trace=True)

        def line(offset):
            return 0 if offset is None else bisect.bisect_left(feeds, offset) + 1

        self.writers = [[line(o) for o in row] for row in trace["writers"]]
        below = min(((o, r + 1) for r, o in enumerate(trace["first"])
                     if r >= ROWS and o is not None), default=None)
        self.first_below = (line(below[0]), below[1]) if below else None
        self.full_row = line(trace["wrap_feed"]) or None

    def _cell(self, col, row):
        at = ((row - 1) * COLS + col - 1) * 2
        return self.cells[at], self.cells[at + 1]

    def text(self, row, col1, col2):
        return bytes(self._cell(c, row)[0] for c in range(col1, col2 + 1)).decode("cp437")

    def blank(self, col, row):
        """What a program writes over starts from a space on black."""
        ch, attr = self._cell(col, row)
        return ch == 32 and attr & 0x70 == 0

    def line_of(self, col, row):
        return self.writers[row - 1][col - 1]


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


def check(renderer, name, path, where, sections=()):
    """The problems of one screen: `name` is launcher, closer, frame or a
    menu picture's, `path` its file, `where` its path as messages give it;
    the launcher's rows are the sections'."""
    c = _Checks(where)
    try:
        art = Drawn(renderer, path)
    except (OSError, RuntimeError) as e:
        c.complain(0, "cannot be drawn: %s" % e)
        return c.problems
    if _fits(c, art):
        if name == "launcher":
            _launcher(c, art, sections)
        elif name == "frame":
            _frame(c, art)
    return c.problems


def check_issue(renderer, issue):
    """The problems of every screen of the issue, files named from its folder."""
    problems = []
    for name, path in issue.screens.items():
        if os.path.isfile(path):  # a missing one is the manifest's error, or a draft's
            problems += check(renderer, name, path, os.path.relpath(path, issue.root),
                              issue.sections)
    return problems


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 3:
        print("usage: screencheck.py RENDERER MANIFEST STAMP [--draft]", file=sys.stderr)
        return 2
    renderer, path, stamp = args
    try:
        issue = manifest.load(path, draft="--draft" in argv)
        problems = check_issue(renderer, issue)
    except manifest.Errors as e:
        problems = e.messages
    if os.path.exists(stamp):
        os.remove(stamp)
    if problems:
        for p in problems:
            print("error: " + p, file=sys.stderr)
        print("The screens of the issue in %s have the errors above: none was rendered." %
              os.path.dirname(os.path.abspath(path)), file=sys.stderr)
        return 1
    with open(stamp, "w", encoding="ascii") as f:
        f.write("checked\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

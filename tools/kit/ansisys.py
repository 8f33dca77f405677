"""The DOS console with ANSI.SYS, as the programs' own (dos/ansi.cpp) draws an
art file: for the kit's checks of the screens before anything is built. It
keeps the cells (a character and an attribute each, as a 16-bit word) and
the cursor, and nothing of the terminal.

    page = ansisys.Page(2000)
    page.feed(art)                 # bytes; the cursor moves on from call to call
    page.ch(col, row)              # 1-based, as the programs count

The two stages are those of DOS: its console output counts columns for the
tab stops, drops ^Z and passes the rest on; ANSI.SYS prints, moves the
cursor at the edges (a character in column 80 takes it to the next row at
once) and runs the sequences it knows."""

COLS = 80
LAST_COL = COLS - 1
BLANK = 0x0720  # a space in light grey on black
PC_COLOUR = (0, 4, 2, 6, 1, 5, 3, 7)  # ANSI colour number to PC colour, and back

GROUND, ESCAPE, INTERMEDIATE, CSI, QUOTE, STRING, STRING_ESCAPE = range(7)


def art_bytes(data):
    """A file's art: up to its first ^Z, or to its SAUCE record (and that
    record's comments) when there is none."""
    end = len(data)
    if end >= 128 and data[end - 128:end - 121] == b"SAUCE00":
        comments = data[end - 128 + 104]
        end -= 128
        block = 5 + comments * 64
        if comments and end >= block and data[end - block:end - block + 5] == b"COMNT":
            end -= block
    eof = data.find(b"\x1a", 0, end)
    return data[:eof if eof >= 0 else end]


class Page:
    def __init__(self, rows, attr=0x07):
        self.rows = rows
        self.cells = [BLANK] * (COLS * rows)
        self.x = self.y = 0  # the cursor; y is `rows` while it stands below the page
        self.attr = attr
        self.bold = bool(attr & 0x08)
        self.bright_fg = False
        self.wrap = True
        self.column = 0  # DOS's count of the columns it passed on, a byte
        self.state = GROUND
        self.params = [0] * 258  # a byte each, in one buffer, counted by a byte
        self.count = 0
        self.quote = 0
        self.saved = (0, 0)

    def ch(self, col, row):
        return self.cells[(row - 1) * COLS + col - 1] & 0xFF

    def attr_at(self, col, row):
        return self.cells[(row - 1) * COLS + col - 1] >> 8

    def row(self):
        """The row the cursor shows on, 0-based."""
        return min(self.y, self.rows - 1)

    def feed(self, data):
        for b in data:
            self._console_out(b)

    # DOS's console output, in front of the driver.
    def _console_out(self, b):
        if b == 0x1A:
            return
        if b == 9:
            for _ in range(8 - self.column % 8):
                self._console_out(32)
            return
        if b in (10, 13):
            self.column = 0
        elif b == 8:
            self.column = (self.column - 1) & 0xFF
        elif b >= 0x20 and b != 0x7F:
            self.column = (self.column + 1) & 0xFF
        self._driver(b)

    def _driver(self, b):
        s = self.state
        if s == GROUND:
            if b == 0x1B:
                self.state = ESCAPE
            else:
                self._chrout(b)
        elif s == ESCAPE:
            if b == ord("["):
                self._open_csi()
            elif b in b"]P_^X":
                self.state = STRING
            elif b == 0x1B:
                pass
            elif 0x20 <= b <= 0x2F:
                self.state = INTERMEDIATE
            else:
                self.state = GROUND
        elif s == INTERMEDIATE:
            if b == 0x1B:
                self.state = ESCAPE
            elif b < 0x20 or b >= 0x30:
                self.state = GROUND
        elif s == CSI:
            if b == ord(";"):
                self._next_param()
            elif 48 <= b <= 57:
                self.params[self.count] = (self.params[self.count] * 10 + b - 48) & 0xFF
            elif b in b"=?":
                pass
            elif b in b"\"'":
                self.quote = b
                self.state = QUOTE
            else:
                self.state = GROUND
                if not self._command(b):
                    self._chrout(b)
        elif s == QUOTE:
            if b == self.quote:
                self.count = (self.count - 1) & 0xFF
                self.state = CSI
            else:
                self.params[self.count] = b
                self._next_param()
        elif s == STRING:
            if b == 0x07:
                self.state = GROUND
            elif b == 0x1B:
                self.state = STRING_ESCAPE
        else:  # ESC \ ends the string; any other ESC pair is part of it
            self.state = GROUND if b == ord("\\") else STRING

    def _open_csi(self):
        self.state = CSI
        self.count = 0
        self.params[0] = self.params[1] = 0

    def _next_param(self):
        self.count = (self.count + 1) & 0xFF
        self.params[self.count] = self.params[self.count + 1] = 0

    def _chrout(self, b):
        if b == 13:
            self.x = 0
        elif b == 10:
            self.x = 0
            self._line_feed()
        elif b == 7:
            pass
        elif b == 8:
            if self.x > 0:
                self.x -= 1
        else:
            self._print(b)

    def _print(self, b):
        if self.y < self.rows:
            self.cells[self.y * COLS + self.x] = b | self.attr << 8
        if self.x < LAST_COL:
            self.x += 1
        elif self.wrap:
            self.x = 0
            self._line_feed()

    def _line_feed(self):
        self.y += 1
        if self.y >= self.rows:
            self.y = self.rows - 1
            # The BIOS scroll fills the new row with the current attribute.
            del self.cells[:COLS]
            self.cells += [0x20 | self.attr << 8] * COLS

    def _erase(self, start, end):
        self.cells[start:end] = [0x20 | self.attr << 8] * (end - start)

    def _command(self, final):
        first = self.params[0]
        n = first or 1
        c = chr(final)
        if c == "A":
            self.y = max(0, self.y - n)
        elif c == "B":
            self.y = min(self.rows, self.y + n)
        elif c == "C":
            self.x = min(LAST_COL, self.x + n)
        elif c == "D":
            self.x = max(0, self.x - n)
        elif c in "Hf":
            if n <= self.rows:  # a row past the screen makes the whole move nothing
                self.y = n - 1
                self.x = min(LAST_COL, self.params[1] - 1 if self.params[1] else 0)
        elif c == "J":
            self.x = self.y = 0
            self._erase(0, self.rows * COLS)
        elif c == "K":
            if self.y < self.rows:
                self._erase(self.y * COLS + self.x, (self.y + 1) * COLS)
        elif c == "m":
            self._end_sgr()
        elif c in "hl":
            if first == 7:
                self.wrap = c == "h"
        elif c == "s":
            self.saved = (self.x, self.y)
        elif c == "u":
            self.x = self.saved[0]
            self.y = min(self.saved[1], self.rows)
        elif c in "Rnpq":
            pass  # nothing is answered, no key reassigned
        else:
            return False
        return True

    def _end_sgr(self):
        self.state = GROUND
        for i in range(self.count + 1):
            self._sgr(self.params[i])

    def _set(self, mask, bits):
        self.attr = (self.attr & mask) | bits

    def _set_bright(self):
        self._set(~0x08 & 0xFF, 0x08 if self.bold or self.bright_fg else 0)

    # ANSI.SYS's rendition table, with SGR 22, 39, 49 and the bright colours.
    def _sgr(self, v):
        if 30 <= v <= 37 or 90 <= v <= 97:
            self._set(0xF8, PC_COLOUR[v % 10])
            self.bright_fg = v >= 90
            self._set_bright()
        elif 40 <= v <= 47 or 100 <= v <= 107:
            self._set(0x8F, PC_COLOUR[v % 10] << 4)
        elif v == 0:
            self.attr = 0x07
            self.bold = self.bright_fg = False
        elif v == 1:
            self.bold = True
            self._set_bright()
        elif v == 4:
            self._set(0xF8, 0x01)
        elif v == 5:
            self._set(0xFF, 0x80)
        elif v == 7:
            self._set(0xF8, 0x70)
        elif v == 8:
            self._set(0x88, 0x00)
        elif v == 22:
            self.bold = False
            self._set_bright()
        elif v == 39:
            self._set(0xF8, 0x07)
            self.bright_fg = False
            self._set_bright()
        elif v == 49:
            self._set(0x8F, 0x00)

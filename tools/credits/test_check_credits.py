"""The credits check on a small table of its own: the bylines and list
credits it lets through and refuses, and where an ANSI file's text lands.
   python3 tools/credits/test_check_credits.py"""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_credits  # noqa: E402
from check_credits import Credits, Table  # noqa: E402

TABLE = """\
group QM | the house.
group Ashfall | the night.
Marginalia [QM]
Kestrel [Ashfall]
Lamplighter
Lowtide
"""


def table():
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "artists.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(TABLE)
        return Table(path)


class Bylines(unittest.TestCase):
    def test_a_byline_credits_its_people_as_the_table_does(self):
        cases = [
            # (author line, refused)
            ("by Kestrel [Ashfall]", False),
            ("by Lowtide", False),
            ("compiled by Marginalia [QM]", False),
            ("by Kestrel", True),  # the line has room for the group
            ("by Kestrel [QM]", True),
            ("by Lowtide [Ashfall]", True),
            ("by Kestrel Ashfall", True),
            ("by Nobody", True),
            ("Kestrel [Ashfall]", True),  # no "by"
            ("by Lowtide & Marginalia", True),
            ("by Lowtide & Marginalia [QM]", False),
            # "by Lamplighter & Marginalia [QM]" is 32 characters, one more
            # than the field holds: the bare names are the credit that fits.
            ("by Lamplighter & Marginalia", False),
        ]
        t = table()
        for line, refused in cases:
            with self.subTest(line):
                c = Credits(t)
                c.check_byline("f.txt:2", line)
                self.assertEqual(bool(c.problems), refused, c.problems)

    def test_a_list_may_leave_the_brackets_off_but_gives_no_others(self):
        t = table()
        for credit, refused in [("Kestrel", False), ("Kestrel [Ashfall]", False),
                                ("Kestrel [QM]", True), ("Nobody", True)]:
            with self.subTest(credit):
                c = Credits(t)
                c.check_by("issue.toml:1", credit)
                self.assertEqual(bool(c.problems), refused, c.problems)


class AnsiText(unittest.TestCase):
    def test_the_cursor_moves_as_on_the_dos_console(self):
        full = b"#" * 80
        cases = [
            # (what, bytes, the rows it shows)
            ("a full row wraps at once: a cursor move opens the next",
             full + b"\x1b[5Cby Soot", ["#" * 80, "     by Soot"]),
            ("a full row then CR LF leaves a row empty",
             full + b"\r\nx", ["#" * 80, "", "x"]),
            ("a cursor forward stops at the last column",
             b"\x1b[90Cx" + b"y", [" " * 79 + "x", "y"]),
            ("a cursor forward of none moves one", b"\x1b[0Cx", [" x"]),
        ]
        for what, data, rows in cases:
            with self.subTest(what):
                text, _ = check_credits.ansi_text(data)
                self.assertEqual(text.split("\n"), rows)


if __name__ == "__main__":
    unittest.main()

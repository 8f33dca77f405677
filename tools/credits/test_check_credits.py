"""The credits check on a small table of its own: the bylines and list
credits it lets through and refuses; and on a copy of the example issue,
whose every credit it checks, its art drawn by the build's renderer.
   python3 tools/credits/test_check_credits.py RENDERER"""

import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_credits  # noqa: E402
from check_credits import Credits, Table  # noqa: E402

RENDERER = None  # ansi2bin, from the command line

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


class AnIssue(unittest.TestCase):
    EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                           "harbour")

    def test_any_issues_credits_are_checked_against_its_own_table(self):
        def sauce_author(data, name):
            rec = bytearray(data[-128:])
            rec[42:62] = name.encode("ascii").ljust(20)
            return data[:-128] + bytes(rec)

        cases = [
            # (what, file, change, the problem)
            ("nothing wrong", None, None, None),
            ("a byline of no one in the table", "volumes/HBV2/m1i1.txt",
             lambda t: t.replace(b"by Ottilie Strand", b"by Nobody Atall"),
             "volumes/HBV2/m1i1.txt:2: 'Nobody Atall' is not in the table"),
            ("a piece's text crediting a group its artist is not in", "volumes/HBV1/m1i2.ans",
             lambda t: t.replace(b"Marram [HL]", b"Marram [XL]"),
             "volumes/HBV1/m1i2.ans: Marram [XL]: the table credits Marram [HL]"),
            ("a piece's SAUCE author not in the table", "volumes/HBV1/m1i2.ans",
             lambda t: sauce_author(t, "Nobody"),
             "volumes/HBV1/m1i2.ans: SAUCE author 'Nobody' is not in the table"),
            ("a launcher credit with the wrong group", "issue.toml",
             lambda t: t.replace(b'"by Pennant [HL]"\ndigit', b'"by Pennant [XL]"\ndigit'),
             "issue.toml:30: 'Pennant [XL]': the table credits Pennant [HL]"),
        ]
        for what, name, change, problem in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as scratch:
                folder = os.path.join(scratch, "issue")
                shutil.copytree(self.EXAMPLE, folder)
                if name:
                    path = os.path.join(folder, name)
                    with open(path, "rb") as f:
                        data = change(f.read())
                    with open(path, "wb") as f:
                        f.write(data)
                self.assertEqual(check_credits.check_issue(RENDERER, folder),
                                 [problem] if problem else [])


if __name__ == "__main__":
    RENDERER = os.path.abspath(sys.argv.pop(1))
    unittest.main()

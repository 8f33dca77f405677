"""The magazine kit on a small issue made up in a scratch folder: an
author's mistakes, each named with its file (from the issue's folder) and
line and leaving nothing written; and a poem that grows by two lines
packing as before, its later records moved along.
   python3 tests/kit/kit_test.py PACKER RENDERER"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools", "kit"))
import generate  # noqa: E402
import screencheck  # noqa: E402

PACKER = RENDERER = None  # the packer and ansi2bin, from the command line

MANIFEST = """\
[issue]
name = "Test Issue"
number = "Issue One"
farewell = "Bye."
artists = "artists.txt"
install = "test1"

[song]
file = "SONG.DAT"
instruments = "song/instruments.txt"
score = "song/score.txt"

[viewer]
program = "VIEW.DAT"

[[section]]
title = "Poems"
credit = "by Ann [T]"
digit = 1
program = "T1.DAT"
volume = "TV1"

[volume.TV1]

[[volume.TV1.menu]]
heading = "Poems"
column = 20
items = [
  { kind = "article", file = "m1i1.txt" },
  { kind = "article", file = "m1i2.txt" },
  { kind = "ansi", file = "m1i3.ans", text = "by Ann" },
]
"""

POEM = "Tide\nby Ann\n\nThe water comes\nand the water goes.\n"
PIECE = "\x1b[0;1;33mHELLO\r\n\x1b[0m"


def screen(rows):
    """An .ans drawing each given row's text from column 1 (rows 1-based),
    a row a line."""
    return "\r\n".join(rows.get(r, "") for r in range(1, max(rows) + 1))


# The fields the programs write into and click on, and nothing else.
LAUNCHER = {15: " " * 24 + "1 \u25a0", 25: "-" * 79}
FRAME = {2: " " * 23 + "Author:", 3: " " * 23 + "Title:" + " " * 43 + "%",
         23: " " * 37 + "ESC quits     UP/DOWN scroll"}


class Issue(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="qm-kit-test-")
        self.cwd = os.getcwd()
        os.chdir("/")  # messages name files from the issue's folder, wherever the kit runs
        self.out = os.path.join(self.dir, "generated")
        self.checked = os.path.join(self.dir, "screens.checked")
        self.write("issue.toml", MANIFEST)
        self.write("artists.txt", "group T | the test group.\nAnn [T]\n")
        for name in ("song/instruments.txt", "song/score.txt", "screens/closer.ans",
                     "screens/menu_TV1.ans"):
            self.write(name, "")
        self.write("screens/launcher.ans", screen(LAUNCHER))
        self.write("screens/frame.ans", screen(FRAME))
        self.write("volumes/TV1/m1i1.txt", POEM)
        self.write("volumes/TV1/m1i2.txt", "Ebb\nby Ann\n\nOut it goes.\n")
        self.write("volumes/TV1/m1i3.ans", PIECE)

    def tearDown(self):
        os.chdir(self.cwd)
        shutil.rmtree(self.dir, ignore_errors=True)

    def write(self, name, text):
        """A text file in UTF-8; an .ans in code page 437."""
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text.encode("cp437" if name.endswith(".ans") else "utf-8"))

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read().decode("cp437" if name.endswith(".ans") else "utf-8")

    def run_kit(self, main, args):
        """A kit program's exit code and what it printed."""
        with tempfile.TemporaryFile(mode="w+") as err:
            old, sys.stderr = sys.stderr, err
            try:
                code = main(args)
            finally:
                sys.stderr = old
            err.seek(0)
            return code, err.read()

    def generate(self):
        return self.run_kit(generate.main, [os.path.join(self.dir, "issue.toml"), self.out])

    def build(self):
        """As the build goes: the lists generated at configure time, then the
        screens checked before any is rendered."""
        code, err = self.generate()
        if code == 0:
            code, err = self.run_kit(screencheck.main, [RENDERER, os.path.join(
                self.dir, "issue.toml"), self.checked])
        return code, err

    def pack(self):
        """The packer on the volume's layout, run from the issue's folder as the
        build runs it: its exit code and messages."""
        run = subprocess.run(
            [PACKER, "--strict", "--layout", os.path.join(self.out, "layout", "TV1.txt"),
             "--out", os.path.join(self.dir, "TV1.DAT"),
             "--offsets", os.path.join(self.out, "issue", "TV1.offsets.inc")],
            cwd=self.dir, capture_output=True, text=True)
        return run.returncode, run.stderr

    def offsets(self):
        with open(os.path.join(self.out, "issue", "TV1.offsets.inc")) as f:
            return [int(n) for n in f.read().split("\n", 1)[1].replace(",", " ").split()]

    def test_an_authors_mistakes_are_named_and_nothing_is_written(self):
        many = "".join('  { kind = "article", file = "m1i1.txt" },\n' for _ in range(8))
        long_title = "The Tide That Came In Over the Wall\nby Ann\n\nIt did.\n"
        full_rule = {**LAUNCHER, 14: "-" * 80}  # a full row, then CR LF
        coloured_rule = {**LAUNCHER, 14: "\x1b[1;34m" + "-" * 80 + "\x1b[0m"}
        cases = [
            # (what, {file: its new text, or a change of the old}, the message[, what the
            # messages must not hold])
            ("more than 8 items in a menu",
             {"issue.toml": lambda m: m.replace('  { kind = "ansi"', many + '  { kind = "ansi"')},
             "issue.toml:37: TV1 menu 1 has 11 items, a menu holds 8"),
            ("an unknown kind",
             {"issue.toml": lambda m: m.replace('kind = "ansi"', 'kind = "movie"')},
             "issue.toml:31: TV1 menu 1 item 3: unknown kind 'movie'"),
            ("a missing file",
             {"issue.toml": lambda m: m.replace("m1i2.txt", "m1i9.txt")},
             "issue.toml:30: TV1 menu 1 item 2's volumes/TV1/m1i9.txt is missing\n"),
            ("a duplicate digit",
             {"issue.toml": lambda m: m + '\n[[section]]\ntitle = "More"\ncredit = "by Ann"\n'
                                          'digit = 1\nprogram = "T2.DAT"\nvolume = "TV2"\n'},
             "issue.toml:37: digit 1 is section 1's too"),
            ("an item text too long for the box",
             {"issue.toml": lambda m: m.replace('text = "by Ann"',
                                                'text = "by Ann, who wrote a very long line"')},
             "issue.toml:31: TV1 menu 1 item 3's menu text 'by Ann, who wrote a very long line' "
             "is 34 characters, 33 fit"),
            ("a title too long for its record, which its menu shows",
             {"volumes/TV1/m1i1.txt": long_title},
             "volumes/TV1/m1i1.txt:1: title is 35 characters, the field holds 31\n",
             "menu text"),  # not blamed on the manifest, nor with the box's limit
            ("a character outside code page 437",
             {"issue.toml": lambda m: m.replace('heading = "Poems"', 'heading = "Po\u20acms"')},
             "issue.toml:26: the heading 'Po\u20acms': character U+20AC"),
            ("a launcher title too long",
             {"issue.toml": lambda m: m.replace('title = "Poems"', 'title = "Poems of the Sea"')},
             "issue.toml:17: the title 'Poems of the Sea' is 16 characters, 13 fit"),
            ("a heading past the toolbar",
             {"issue.toml": lambda m: m.replace("column = 20", "column = 77")},
             "issue.toml:25: TV1 menu 1's heading 'Poems' runs to column 81"),
            ("a TOML error",
             {"issue.toml": lambda m: m.replace('digit = 1', 'digit = = 1')},
             "issue.toml:19:9: Invalid value"),
            ("a retitle that would resize a pinned box",
             {"issue.toml": lambda m: m.replace("column = 20", "column = 20\nlongest = 5")},
             "issue.toml:28: TV1 menu 1's longest item is 6 characters ('by Ann'), the menu pins 5"),
            ("a key of no meaning",
             {"issue.toml": lambda m: m.replace('column = 20', 'colum = 20')},
             "issue.toml:27: TV1 menu 1 has no key 'colum'"),
            ("a full 80-column row that ends with CR LF",
             {"screens/launcher.ans": screen(full_rule)},
             "screens/launcher.ans:25: the screen reaches row 26; a screen keeps to rows 1 to 25 "
             "(line 14 fills all 80 columns and then ends with a line feed"),
            ("a full row whose colour ends after column 80, then CR LF",
             {"screens/launcher.ans": screen(coloured_rule)},
             "screens/launcher.ans:25: the screen reaches row 26; a screen keeps to rows 1 to 25 "
             "(line 14 fills all 80 columns"),
            ("a menu picture a row too tall",
             {"screens/menu_TV1.ans": screen({26: "by Ann"})},
             "screens/menu_TV1.ans:26: the screen reaches row 26; a screen keeps to rows 1 to "
             "25\n"),
            ("a section's digit not on the launcher",
             {"screens/launcher.ans": lambda a: a.replace("1 \u25a0", "2 \u25a0")},
             "screens/launcher.ans:15: row 15, column 25 holds '2', not 1: section 1's digit"),
            ("art where the launcher writes a section's row",
             {"screens/launcher.ans": lambda a: a.replace("1 \u25a0", "1 \u25a0" + " " * 30 + "~")},
             "screens/launcher.ans:15: row 15, columns 28 to 80 must be blank for section 1's "
             "row, which the launcher writes from column 29; column 58 holds '~'"),
            ("art put in a section's row by a later line's cursor move",
             {"screens/launcher.ans": lambda a: a + "\r\n\x1b[15;58H~"},
             "screens/launcher.ans:26: row 15, columns 28 to 80 must be blank for section 1's "
             "row, which the launcher writes from column 29; column 58 holds '~'"),
            ("UP and DOWN a column to the left",
             {"screens/frame.ans": lambda a: a.replace("quits     UP", "quits    UP")},
             "screens/frame.ans:23: row 23, columns 52 to 53 hold 'P/', not UP: a click there "
             "scrolls a line up"),
            ("art in the title's field",
             {"screens/frame.ans": lambda a: a.replace("Title:  ", "Title: ~")},
             "screens/frame.ans:3: row 3, columns 31 to 63 must be blank for the title"),
        ]
        for what, files, message, *unwanted in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                for name, text in files.items():
                    self.write(name, text(self.read(name)) if callable(text) else text)
                code, err = self.build()
                self.assertEqual(code, 1)
                self.assertIn("error: " + message, err)
                for text in unwanted:
                    self.assertNotIn(text, err)
                self.assertFalse(os.path.exists(self.checked), "the screens were passed")
                if not message.startswith("screens/"):  # screens are checked once it is written
                    self.assertFalse(os.path.exists(self.out), "something was written")

    def test_a_texts_mistakes_are_named_by_the_packer_which_writes_nothing(self):
        cases = [
            ("a line wider than the frame", "volumes/TV1/m1i1.txt",
             POEM + "x" * 81 + "\n",
             "volumes/TV1/m1i1.txt:6: line is 81 columns wide, the pager shows 80"),
            ("a character outside code page 437", "volumes/TV1/m1i2.txt",
             "Ebb\nby Ann\n\nOut \u201cit\u201d goes.\n",
             "volumes/TV1/m1i2.txt:4:5: character U+201C '\u201c' has no code page 437 form"),
            ("a piece taller than the screen", "volumes/TV1/m1i3.ans",
             "\x1b[0m" + "row\r\n" * 24 + "one too many\r\n",
             "volumes/TV1/m1i3.ans:25: the piece reaches row 25; it keeps to rows 1 to 24, above "
             "the prompt"),
        ]
        self.assertEqual(self.build(), (0, ""))
        self.assertTrue(os.path.exists(self.checked))
        self.assertEqual(self.pack()[0], 0)
        for what, name, text, message in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.assertEqual(self.generate()[0], 0)
                self.write(name, text)
                code, err = self.pack()
                self.assertEqual(code, 1)
                self.assertIn("error: " + message, err)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "TV1.DAT")))
                self.assertFalse(os.path.exists(os.path.join(self.out, "issue",
                                                             "TV1.offsets.inc")))

    def test_a_poem_two_lines_longer_moves_the_records_after_it(self):
        self.assertEqual(self.generate()[0], 0)
        self.assertEqual(self.pack(), (0, ""))
        before = self.offsets()
        self.write("volumes/TV1/m1i1.txt", POEM + "It brings a boat\nand takes a shoe.\n")
        self.assertEqual(self.pack(), (0, ""))
        after = self.offsets()
        grown = len("It brings a boat\r\nand takes a shoe.\r\n")
        self.assertEqual(after, [0, before[1] + grown, before[2] + grown])
        with open(os.path.join(self.dir, "TV1.DAT"), "rb") as f:
            data = f.read()
        self.assertEqual(data[after[1] + 1:after[1] + 5], b"Ebb\xff")
        self.assertEqual(data[after[2] + 1:after[2] + 6], b"\x1b[0;1")

    def test_a_pinned_record_that_outgrows_its_slot_says_by_how_much(self):
        self.write("issue.toml", MANIFEST.replace('file = "m1i1.txt" }', 'file = "m1i1.txt", at = 0 }')
                   .replace('file = "m1i2.txt" }', 'file = "m1i2.txt", at = 60 }')
                   .replace('text = "by Ann" }', 'text = "by Ann", at = 90 }'))
        self.assertEqual(self.generate()[0], 0)
        self.assertEqual(self.pack()[0], 0)
        self.write("volumes/TV1/m1i1.txt", POEM + "It brings a boat\nand takes a shoe.\n")
        code, err = self.pack()
        self.assertEqual(code, 1)
        self.assertIn("error: volumes/TV1/m1i1.txt: record is 88 bytes, slot holds 60 (ends at "
                      "60): over by 28 bytes, the last 2 lines (slot pinned at issue.toml:29)", err)


class Trees(unittest.TestCase):
    """Where `make issue` builds an issue: a tree of its own for any folder
    name, and never one made for another folder."""

    SCRIPT = os.path.join(ROOT, "scripts", "issue.sh")

    def run_script(self, *args):
        return subprocess.run([self.SCRIPT, *args], cwd=self.cwd, capture_output=True, text=True)

    def setUp(self):
        self.cwd = tempfile.mkdtemp(prefix="qm-kit-trees-")

    def tearDown(self):
        shutil.rmtree(self.cwd, ignore_errors=True)

    def folder(self, *parts):
        path = os.path.join(self.cwd, *parts)
        os.makedirs(path)
        open(os.path.join(path, "issue.toml"), "w").close()
        return path

    def test_each_folder_has_a_tree_of_its_own_and_takes_no_other(self):
        for name, tree in [("my issue", "build-issues/my_issue"), ("web", "build-issues/web"),
                           ("lantern", "build-issues/lantern")]:
            with self.subTest(name):
                run = self.run_script("tree", self.folder("a", name))
                self.assertEqual((run.returncode, run.stdout), (0, tree + "\n"))
        os.makedirs(os.path.join(self.cwd, "build-issues", "lantern"))
        with open(os.path.join(self.cwd, "build-issues", "lantern", "CMakeCache.txt"), "w") as f:
            f.write("QM_ISSUE:PATH=%s\n" % os.path.join(self.cwd, "a", "lantern"))
        run = self.run_script("build", self.folder("b", "lantern"))
        self.assertEqual(run.returncode, 2)
        self.assertIn("build-issues/lantern is the build of the issue in %s" %
                      os.path.join(self.cwd, "a", "lantern"), run.stderr)

    def test_a_folder_the_build_cannot_name_is_refused_by_the_kit(self):
        folder = self.folder('a "quiet" issue; two')
        with self.assertRaises(generate.manifest.Errors) as e:
            generate.manifest.load(os.path.join(folder, "issue.toml"))
        self.assertIn("%s: the folder's path holds '\"' and ';', which the build cannot take in a "
                      "path; rename the folder" % folder, e.exception.messages)


if __name__ == "__main__":
    PACKER = os.path.abspath(sys.argv.pop(1))
    RENDERER = os.path.abspath(sys.argv.pop(1))
    unittest.main()

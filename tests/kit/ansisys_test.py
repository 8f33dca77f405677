"""The kit's console draws art as the build's renderer (ansi2bin, on the
programs' own ANSI interpreter) does, cell for cell and to the same row:
every art file in the tree, and made-up streams of the bytes and sequences
art is made of, stray and broken ones included.
   python3 tests/kit/ansisys_test.py ANSI2BIN"""

import glob
import os
import random
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools", "kit"))
import screencheck  # noqa: E402

ANSI2BIN = None  # the renderer, from the command line

PARTS = [b"\x1b[", b";", b"m", b"H", b"f", b"A", b"B", b"C", b"D", b"J", b"K", b"s", b"u",
         b"7h", b"7l", b"\r", b"\n", b"\t", b"\b", b"\a", b"\x1b", b"\x1a", b'"', b"'", b"]",
         b"P", b"\\", b"=", b"?", b"(", b"0", b"1", b"5", b"7", b"22", b"30", b"39", b"44",
         b"49", b"95", b"105", b"300", b"\xdb", b"\xfe", b"\x7f", b"#" * 81] + \
        [bytes([c]) for c in range(32, 127, 3)]


def streams():
    """(name, bytes): the tree's art, then made-up streams from a fixed seed."""
    files = sorted(glob.glob(os.path.join(ROOT, "content", "**", "*.ans"), recursive=True) +
                   glob.glob(os.path.join(ROOT, "examples", "**", "*.ans"), recursive=True) +
                   glob.glob(os.path.join(ROOT, "tests", "ansi", "fixtures", "*.ans")))
    for path in files:
        with open(path, "rb") as f:
            yield os.path.relpath(path, ROOT), f.read()
    rnd = random.Random(1995)
    for n in range(300):
        yield "stream %d" % n, b"".join(rnd.choice(PARTS) for _ in range(rnd.randint(1, 400)))


class Console(unittest.TestCase):
    def test_art_is_drawn_as_the_build_renders_it(self):
        with tempfile.TemporaryDirectory() as scratch:
            art, out = os.path.join(scratch, "art.ans"), os.path.join(scratch, "art.bin")
            count = 0
            for name, data in streams():
                with self.subTest(name):
                    with open(art, "wb") as f:
                        f.write(data)
                    subprocess.run([ANSI2BIN, art, out], check=True)
                    with open(out, "rb") as f:
                        rendered = f.read()
                    drawn = screencheck.Drawn(data)
                    cells = drawn.page.cells[:drawn.reached * 80]
                    self.assertEqual(b"".join(bytes((c & 0xFF, c >> 8)) for c in cells), rendered)
                count += 1
            self.assertGreater(count, 300, "no art found in the tree")


if __name__ == "__main__":
    ANSI2BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main()

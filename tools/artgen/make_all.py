"""Writes every .ans file of the issue's art into the tree.
   python3 tools/artgen/make_all.py [name ...]"""
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menus  # noqa: E402
import pieces  # noqa: E402
import screens  # noqa: E402
from art import write  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREENS = os.path.join(ROOT, "content", "screens")

JOBS = {
    "launcher": lambda: screens.launcher(os.path.join(SCREENS, "launcher.ans")),
    "frame": lambda: screens.frame(os.path.join(SCREENS, "frame.ans")),
    "closer": lambda: screens.closer(os.path.join(SCREENS, "closer.ans")),
}

for _v, _fn in menus.VOLUMES.items():
    JOBS["menu_QMR%d" % _v] = (lambda fn, v: lambda: fn(os.path.join(SCREENS, "menu_QMR%d.ans" % v)))(_fn, _v)

VOLUMES = os.path.join(ROOT, "content", "volumes")


def _piece(key):
    piece = pieces.PIECES[key]
    cells = pieces.draw(key)
    assert cells.rows <= pieces.MAX_ROWS, key
    path = os.path.join(VOLUMES, key + ".ans")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return write(path, cells, piece.title, piece.artist, budget=pieces.budget(key))


for _key in pieces.PIECES:
    JOBS[_key] = (lambda k: lambda: _piece(k))(_key)

if __name__ == "__main__":
    names = sys.argv[1:] or list(JOBS)
    for name in names:
        n = JOBS[name]()
        budget = pieces.budget(name) if name in pieces.PIECES else None
        budget = budget - 1 if budget is not None else None
        print("%-12s %5d bytes%s" % (name, n, "" if budget is None else
                                       "  (slot %d, %d%% full)" % (budget, 100 * n // budget)))

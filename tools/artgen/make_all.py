"""Writes every .ans file of the issue's art into the tree.
   python3 tools/artgen/make_all.py [name ...]
   python3 tools/artgen/make_all.py --check
With --check it draws everything into a scratch folder instead and fails
unless that gives the tree's own files byte for byte, and no .ans file in
the tree is left that nothing draws."""
import filecmp
import glob
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menus  # noqa: E402
import pieces  # noqa: E402
import screens  # noqa: E402
from art import write  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREENS = os.path.join(ROOT, "content", "screens")
VOLUMES = os.path.join(ROOT, "content", "volumes")

JOBS = {
    "launcher": lambda: screens.launcher(os.path.join(SCREENS, "launcher.ans")),
    "frame": lambda: screens.frame(os.path.join(SCREENS, "frame.ans")),
    "closer": lambda: screens.closer(os.path.join(SCREENS, "closer.ans")),
}

for _v, _fn in menus.VOLUMES.items():
    JOBS["menu_QMR%d" % _v] = (lambda fn, v: lambda: fn(os.path.join(SCREENS, "menu_QMR%d.ans" % v)))(_fn, _v)


def _piece(key):
    piece = pieces.PIECES[key]
    cells = pieces.draw(key)
    assert cells.rows <= pieces.MAX_ROWS, key
    path = os.path.join(VOLUMES, key + ".ans")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return write(path, cells, piece.title, piece.artist, budget=pieces.budget(key))


for _key in pieces.PIECES:
    JOBS[_key] = (lambda k: lambda: _piece(k))(_key)


def check():
    """Draws everything into a scratch folder and compares it with the tree.
    Returns the disagreements."""
    global SCREENS, VOLUMES
    tree = {os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "content", "screens",
                                                                       "*.ans")) +
            glob.glob(os.path.join(ROOT, "content", "volumes", "*", "*.ans"))}
    with tempfile.TemporaryDirectory() as scratch:
        SCREENS = os.path.join(scratch, "content", "screens")
        VOLUMES = os.path.join(scratch, "content", "volumes")
        os.makedirs(SCREENS)
        for job in JOBS.values():
            job()
        drawn = {os.path.relpath(p, scratch) for p in glob.glob(os.path.join(
            scratch, "content", "screens", "*.ans")) + glob.glob(os.path.join(
                scratch, "content", "volumes", "*", "*.ans"))}
        problems = ["%s: nothing draws it" % p for p in sorted(tree - drawn)]
        problems += ["%s: not in the tree" % p for p in sorted(drawn - tree)]
        problems += ["%s: the tree's file is not what the generator draws" % p
                     for p in sorted(tree & drawn)
                     if not filecmp.cmp(os.path.join(ROOT, p), os.path.join(scratch, p),
                                        shallow=False)]
    return problems


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        problems = check()
        for p in problems:
            print(p)
        print("%d problem%s" % (len(problems), "" if len(problems) == 1 else "s"))
        sys.exit(1 if problems else 0)
    names = sys.argv[1:] or list(JOBS)
    for name in names:
        n = JOBS[name]()
        budget = pieces.budget(name) if name in pieces.PIECES else None
        budget = budget - 1 if budget is not None else None
        print("%-12s %5d bytes%s" % (name, n, "" if budget is None else
                                       "  (slot %d, %d%% full)" % (budget, 100 * n // budget)))

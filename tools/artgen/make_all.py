"""Writes every .ans file of the issue's art into the tree.
   python3 tools/artgen/make_all.py [name ...]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menus  # noqa: E402
import screens  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREENS = os.path.join(ROOT, "content", "screens")

JOBS = {
    "launcher": lambda: screens.launcher(os.path.join(SCREENS, "launcher.ans")),
    "frame": lambda: screens.frame(os.path.join(SCREENS, "frame.ans")),
    "closer": lambda: screens.closer(os.path.join(SCREENS, "closer.ans")),
}

for _v, _fn in menus.VOLUMES.items():
    JOBS["menu_QMR%d" % _v] = (lambda fn, v: lambda: fn(os.path.join(SCREENS, "menu_QMR%d.ans" % v)))(_fn, _v)

if __name__ == "__main__":
    names = sys.argv[1:] or list(JOBS)
    for name in names:
        n = JOBS[name]()
        print("%-12s %5d bytes" % (name, n))

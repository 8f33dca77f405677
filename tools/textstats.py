#!/usr/bin/env python3
"""How much the issue's texts repeat each other, and how often its poems
reach for the same few things.

    tools/textstats.py [content/volumes] [-v]

Counts, over every article source (*.txt) of every volume:
  repeated lines   lines of four or more words found in two or more texts
  repeated phrases sentences or clauses of four or more words, however the
                   lines wrap, found in two or more texts
  shared shingles  runs of five words found in two or more texts
  family poems     poems whose body names a parent, grandparent, aunt or uncle
  kettle poems     poems whose body has a kettle in it
With -v it lists what it counted, so the repeats can be found and fixed.

A poem is any article outside the front-matter volume QMR7 and the
backroom's own note (QMR22 m1i1).
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

FAMILY = re.compile(
    r"\b(father|fathers|father's|mother|mother's|mum|mum's|mam|mam's|dad|dad's|"
    r"nan|nan's|nana|nana's|gran|gran's|granny|grandma|grandmother|grandmother's|"
    r"grandad|grandfather|grandfather's|aunt|aunt's|auntie|auntie's|uncle|uncle's)\b",
    re.IGNORECASE,
)
KETTLE = re.compile(r"\bkettles?\b", re.IGNORECASE)
NOT_POEMS = {("QMR22", "m1i1")}


def words(text):
    return re.findall(r"[a-z0-9']+", text.lower().replace("\u2019", "'"))


def body(path):
    lines = path.read_text(encoding="utf-8").splitlines()
    return lines[3:]


def main(argv):
    verbose = "-v" in argv
    args = [a for a in argv if a != "-v"]
    root = Path(args[0] if args else "content/volumes")
    texts = sorted(root.glob("*/*.txt"))
    line_texts = defaultdict(set)
    clause_texts = defaultdict(set)
    shingle_texts = defaultdict(set)
    family, kettle = [], []
    poems = 0
    for path in texts:
        name = f"{path.parent.name}/{path.stem}"
        lines = body(path)
        for line in lines:
            w = words(line)
            if len(w) >= 4:
                line_texts[" ".join(w)].add(name)
        # A clause runs between stops, across line ends.
        for clause in re.split(r"[.!?;:()\u2014]+|--", " ".join(lines)):
            w = words(clause)
            if len(w) >= 4:
                clause_texts[" ".join(w)].add(name)
        flat = [w for line in lines for w in words(line)]
        for i in range(len(flat) - 4):
            shingle_texts[" ".join(flat[i : i + 5])].add(name)
        is_poem = path.parent.name != "QMR7" and (path.parent.name, path.stem) not in NOT_POEMS
        if not is_poem:
            continue
        poems += 1
        text = "\n".join(lines)
        found = sorted({m.group(0).lower() for m in FAMILY.finditer(text)})
        if found:
            family.append((name, found))
        if KETTLE.search(text):
            kettle.append(name)

    repeated = {k: v for k, v in line_texts.items() if len(v) >= 2}
    clauses = {k: v for k, v in clause_texts.items() if len(v) >= 2}
    shared = {k: v for k, v in shingle_texts.items() if len(v) >= 2}
    print(f"texts {len(texts)}, poems {poems}")
    print(f"repeated lines (4+ words, 2+ texts): {len(repeated)}")
    print(f"repeated clauses (4+ words):         {len(clauses)}")
    print(f"shared 5-word shingles (2+ texts):   {len(shared)}")
    print(f"poems naming family:                 {len(family)}")
    print(f"poems with a kettle:                 {len(kettle)}")
    if verbose:
        for k, v in sorted(repeated.items()):
            print(f"  line  {k!r}: {' '.join(sorted(v))}")
        for k, v in sorted(clauses.items()):
            print(f"  clause {k!r}: {' '.join(sorted(v))}")
        for k, v in sorted(shared.items()):
            print(f"  5w    {k!r}: {' '.join(sorted(v))}")
        for name, found in family:
            print(f"  family {name}: {' '.join(found)}")
        for name in kettle:
            print(f"  kettle {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
